#pragma once

// A card file from the disk, read whole and by its content.

#include <cstdint>
#include <filesystem>
#include <variant>
#include <vector>

#include "cardformat/card_file.h"
#include "core/io_result.h"

namespace core {

using OpenedCard = std::variant<cardformat::CardFile, ReadResult, cardformat::Unrecognised>;

// Notes in `unrecognised` whether the file at `path`, whose bytes are `file`, holds a single save
// instead of a card: a raw save's name is its file's.
void LookForSave(cardformat::Unrecognised& unrecognised, cardformat::ByteView file,
                 const std::filesystem::path& path);

// The card in the file at `path`, or why there is none: the file could not be read (a ReadResult
// other than Read), or it is no card file. `buffer` is the run's, reused from file to file.
OpenedCard OpenCardFile(const std::filesystem::path& path, std::vector<std::uint8_t>& buffer);

}  // namespace core
