#pragma once

// The MCS save file (.mcs, .ps1): the save's first directory frame as a card holds it, then the
// save's blocks.
//   128 bytes at 0x00: the directory frame (card_layout.h): the state 0x51 at 0x00, the size n *
//                      8192 at 0x04, 0xFFFF at 0x08, the name at 0x0A, the checksum at 0x7F;
//                      every other byte zero
//   n * 8192 bytes at 0x80: the blocks, in the order of the save's chain

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "cardformat/save_data.h"

namespace cardformat {

inline constexpr std::size_t kMcsHeaderSize = kFrameSize;

// The save the whole file holds. Other tools copy the frame from the card as it stood, so a
// deleted save's state (0xA1) and the link at 0x08 are taken as they are, and the checksum is not
// asked for: neither is needed to place the save. Refused (in this order): WrongSize,
// BlockCount, HeaderMismatch (the state at 0x00, the size at 0x04), BadName, NoTitleFrame.
std::variant<SaveData, SaveRefusal> readMcsFile(ByteView file);

// The save written in use, whatever it was on its card.
std::vector<std::uint8_t> writeMcsFile(const SaveData& save);

}  // namespace cardformat
