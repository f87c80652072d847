/*
 * Builds Card values from a raw image and decodes one slot's DexDrive comment from the flat
 * comment buffer, which holds one fixed-size record per slot in slot order.
 */
#include "cardformat/card.h"

#include "cardformat/card_text.h"
#include "cardformat/container.h"

namespace cardformat {

std::string Card::comment(int slot) const {
    if (dexComments.size() != kDexCommentCount * kDexCommentSize || slot < kFirstSlot ||
        slot > kLastSlot) {
        return {};
    }
    // Slot 1 is record 0, so slot 3 starts at 2 * kDexCommentSize.
    const auto at = static_cast<std::size_t>(slot - kFirstSlot) * kDexCommentSize;
    return decodeComment(ByteView(dexComments).subspan(at, kDexCommentSize));
}

Card makeCard(std::vector<std::uint8_t> image, std::vector<std::uint8_t> dexComments) {
    Card card;
    card.image = std::move(image);
    card.image.resize(kCardImageSize);
    // A whole image always gives a model.
    card.model = *readCard(card.image);
    card.dexComments = std::move(dexComments);
    return card;
}

}  // namespace cardformat
