#pragma once

#include <string_view>

// A converter program's whole life: the window of its profile row, shown centred, until it is
// closed.
int RunConverterProgram(int argc, char** argv, std::string_view program);
