#include "cardformat/shortfall.h"

#include "cardformat/frame.h"

namespace cardformat {

Shortfall JudgeShortfall(ByteView present) {
    Shortfall shortfall;
    shortfall.presentBytes = present.size();
    if (present.size() < kBlockSize) {
        shortfall.directoryCut = true;
        return shortfall;
    }
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const std::size_t blockEnd = (static_cast<std::size_t>(slot) + 1) * kBlockSize;
        const auto state = directoryFrame(present, slot)[kStateOffset];
        if (blockEnd > present.size() &&
            state != static_cast<std::uint8_t>(AllocationState::Free)) {
            shortfall.slotsCut |= static_cast<std::uint16_t>(1u << slot);
        }
    }
    return shortfall;
}

}  // namespace cardformat
