#pragma once

// The save file of the Action Replay, GameShark, Xploder, Caetla, Smart Link and other Datel
// tools (.psx, .mcb, .mcx, .pda): a 54-byte header, then the save's blocks.
//   21 bytes at 0x00: the save's name, NUL-padded (a 20-character name ends in one NUL)
//   33 bytes at 0x15: the save's title in ASCII, NUL-padded: at most 32 characters
//   n * 8192 bytes at 0x36: the blocks, in the order of the save's chain

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/save_data.h"

namespace cardformat {

inline constexpr std::size_t kActionReplayNameOffset = 0x00;
inline constexpr std::size_t kActionReplayNameSize = 21;
inline constexpr std::size_t kActionReplayTitleOffset = 0x15;
inline constexpr std::size_t kActionReplayTitleSize = 33;
inline constexpr std::size_t kActionReplayHeaderSize = 0x36;
static_assert(kActionReplayNameOffset + kActionReplayNameSize == kActionReplayTitleOffset);
static_assert(kActionReplayTitleOffset + kActionReplayTitleSize == kActionReplayHeaderSize);
static_assert(kActionReplayHeaderSize == 54);

// The save the whole file holds; its title field is only for people and is not read. Refused
// (in this order): WrongSize, BlockCount, BadName (no NUL in the name's 21 bytes included),
// NoTitleFrame.
std::variant<SaveData, SaveRefusal> readActionReplayFile(ByteView file);

std::vector<std::uint8_t> writeActionReplayFile(const SaveData& save);

// The title as the header holds it: the save's title as a person reads it (decodeTitle, which
// gives full-width letters and digits as ASCII), every character outside printable ASCII a "?",
// cut to 32 characters.
std::string actionReplayTitle(const SaveData& save);

}  // namespace cardformat
