#pragma once

// cardconv as a whole: its arguments in, its exit status out, its reports on the standard
// streams.

#include <string>
#include <vector>

namespace cli {

// `args` are the program's arguments after its own name, as UTF-8.
int RunCardconv(const std::vector<std::string>& args);

}  // namespace cli
