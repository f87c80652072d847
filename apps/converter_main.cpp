// The entry point of each of the six converter programs, built once per program with its name in
// MEMCARD_PROGRAM.

#include "apps/converter_program.h"

int main(int argc, char** argv) {
    return RunConverterProgram(argc, argv, MEMCARD_PROGRAM);
}
