#pragma once

// Saves made by hand: blocks that begin with a title frame and whose bytes differ from block to
// block and from save to save, so that a block put in the wrong place or order shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cardformat/save_data.h"

namespace testsupport {

// `count` blocks: `magic` at 0, one icon frame, the block count at 3, the title "SAVE <seed>",
// then a pattern of its own for each block and seed.
std::vector<std::uint8_t> SaveBlocks(std::size_t count, std::uint8_t seed = 1,
                                     const char* magic = "SC");

// The save of that name over SaveBlocks(count, seed).
cardformat::SaveData MakeSave(const std::string& name, std::size_t count, std::uint8_t seed = 1);

}  // namespace testsupport
