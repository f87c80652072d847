#include "apps/converter_program.h"

int main(int argc, char** argv) {
    return RunConverterProgram(argc, argv, "hobrast");
}
