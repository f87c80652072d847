#pragma once

// A card image that its file cuts short. Many DexDrive files in circulation end after the card's
// last used block; completed with zero bytes, which is what a formatted card holds in a block it
// does not use, such an image is the card the file describes, as long as everything cut away was
// free.

#include <cstddef>
#include <cstdint>

#include "cardformat/card_format.h"

namespace cardformat {

struct Shortfall {
    std::size_t presentBytes = 0;  // of the card image, in the file
    // Block 0, the card's own (header, directory, broken-sector list), is not whole.
    bool directoryCut = false;
    // Bit n set: slot n (1-15) is not free, and its block is not whole in the file.
    std::uint16_t slotsCut = 0;

    bool harmless() const { return !directoryCut && slotsCut == 0; }
    bool slotCut(int slot) const { return (slotsCut >> slot & 1u) != 0; }
    friend bool operator==(const Shortfall&, const Shortfall&) = default;
};

// Judges the first `present.size()` bytes of a card image, fewer than a whole image. A slot
// counts as free only in state 0xA0: the blocks of a deleted save still hold it until they are
// reused.
Shortfall JudgeShortfall(ByteView present);

}  // namespace cardformat
