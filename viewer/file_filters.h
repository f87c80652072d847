#pragma once

// The file dialogs' filters of the card viewer ("Description|patterns|..."), whatever draws the
// dialogs. Opening lists every card file first; saving lists each format the suite writes.

#include <string>

namespace viewer {

std::string OpenFilter();
std::string SaveFilter();

}  // namespace viewer
