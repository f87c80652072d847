#pragma once

// How cardconv speaks of a file: one line each, so that scripts can read its reports.

#include <filesystem>
#include <string>

namespace cli {

// A path for one line of a report. A name may hold line ends, tabs or terminal escape sequences:
// those bytes are written as \n, \r, \t or \xHH, so that each report stays on its own line and no
// name can steer the terminal. Every other byte is passed on as it is.
std::string Shown(const std::filesystem::path& path);

// "cardconv: FILE: why" on standard error.
void Complain(const std::filesystem::path& file, const std::string& why);

}  // namespace cli
