#pragma once

// The file dialogs' filters of the card viewer ("Description|patterns|..."), whatever draws the
// dialogs. Opening lists every card file first; saving lists each format the suite writes;
// exporting each save format, MCS first; importing saves and cards first.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cardformat/save_file.h"

namespace viewer {

std::string OpenFilter();
std::string SaveFilter();
std::string ExportFilter();
std::string ImportFilter();

// The save format of ExportFilter's entry `index`, from 0; none out of its range.
std::optional<cardformat::SaveFormat> ExportFormatAt(int index);
// The format a save is exported in as `path`: the one its extension names, or else the one the
// dialog's entry `index` names; and the path, that format's extension added where it has none
// (a raw save's name is taken as it is).
struct ExportChoice {
    cardformat::SaveFormat format;
    std::filesystem::path path;
};
ExportChoice ExportChoiceFor(const std::filesystem::path& path, int index);
// The name a card is saved as: `chosen` when its extension names a format (core::FormatNamedBy),
// else with the extension of SaveFilter's entry `index` added; `chosen` itself for an index out
// of range.
std::filesystem::path SaveAsPath(const std::filesystem::path& chosen, int index);

// The formats offered for several saves, in ExportFilter's order: "MCS save (.mcs)", ...
std::vector<std::string> ExportFormatNames();

}  // namespace viewer
