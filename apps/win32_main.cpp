// The entry point of every program of the Windows front end, built once per program with its
// name in MEMCARD_PROGRAM.

#include <windows.h>

#include "win32/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return win32::RunProgram(MEMCARD_PROGRAM);
}
