#pragma once

// A raw save file: the save's blocks alone, n * 8192 bytes, in the order of its chain. Nothing in
// it holds the save's name, which comes from the file's name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/save_data.h"

namespace cardformat {

// What emulators and tools end a raw save's file name with.
inline constexpr std::array<std::string_view, 4> kRawSaveExtensions{".srm", ".sav", ".bin", ".raw"};

// The one of kRawSaveExtensions `fileName` ends with, in any case.
std::optional<std::string_view> rawSaveExtension(std::string_view fileName);

// The save's name a raw file's name gives (the name without its folder), after one trailing
// ".srm", ".sav", ".bin" or ".raw" in any case is dropped: from its first region and product
// code on ("BA", "BE" or "BI", four capital letters, "-" or "P", five digits), up to 20
// characters ("gran-turismo.26537-BASCUS-94194GT.srm" gives "BASCUS-94194GT"); without a product
// code, the whole name when it is a save name (1 to 20 ASCII characters); otherwise none.
std::optional<std::string> saveNameFromFileName(std::string_view fileName);

// The save the whole file holds, named after `fileName`. Refused (in this order): WrongSize,
// BlockCount, Unnamable, NoTitleFrame.
std::variant<SaveData, SaveRefusal> readRawSaveFile(ByteView file, std::string_view fileName);

std::vector<std::uint8_t> writeRawSaveFile(const SaveData& save);

}  // namespace cardformat
