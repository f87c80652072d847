#pragma once

// The saves a drag carries from one viewer window to another, whichever program either window
// belongs to: each save as its MCS file, after a byte for the slot where it began on its card.
// What a drop brings may come from any program, so reading it takes any bytes.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/save_transfer.h"

namespace viewer {

// The drag's own type, beside the files a file manager takes.
inline constexpr char kSavesMimeType[] = "application/x-memcard-saves";

std::vector<std::uint8_t> PackSaves(const std::vector<core::SourcedSave>& saves);

// The saves of bytes PackSaves made; none when the bytes are not such, whole.
std::optional<std::vector<core::SourcedSave>> UnpackSaves(cardformat::ByteView bytes);

}  // namespace viewer
