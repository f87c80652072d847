#pragma once

// cardconv as a real process: its exit code and what it printed.

#include <string>
#include <vector>

namespace testsupport {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the cardconv under test with `args` (UTF-8), waiting for it to end.
Outcome Cardconv(const std::vector<std::string>& args);

}  // namespace testsupport
