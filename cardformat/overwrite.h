#pragma once

// What writing one card over another loses: for a card in a reader, of which only the directory
// is read before it is written.

#include <optional>
#include <vector>

#include "cardformat/card_model.h"

namespace cardformat {

// What block 0 alone (kBlockSize bytes, or a whole image, of which block 0 is read) says of a
// card: its saves with their states, file names, sizes and blocks. Their titles and icons are
// not known, nor is whether a save's first block holds its title frame. Nothing for fewer bytes.
std::optional<CardModel> readDirectory(ByteView bytes);

// The saves in use of `present` that `replacement` does not hold, in slot order: what writing
// `replacement` over `present` loses.
//
// A save is held when `replacement` has a save in use of the same file name, byte for byte: the
// name (region, product code, the game's own identifier) is how the console and the game find a
// save, a game saves again under the same name, and a card holds one save of a name. What that
// save holds is not compared: an older state of a save written back over a newer one is what
// restoring a backup means. Deleted saves of `present` are not counted, as the console shows
// none; a deleted save of `replacement` holds nothing, for the same reason.
std::vector<Save> savesLostByWriting(const CardModel& present, const CardModel& replacement);

}  // namespace cardformat
