#pragma once

// A memory card as a value: its whole image and what the image holds, with the DexDrive comments
// that travel with its saves. An edit takes one and gives a new one; nothing here knows the file
// the card came from.

#include <cstdint>
#include <string>
#include <vector>

#include "cardformat/card_model.h"
#include "cardformat/vmp.h"

namespace cardformat {

struct Card {
    std::vector<std::uint8_t> image;  // kCardImageSize bytes
    CardModel model;                  // what `image` holds
    // The comment of each slot as a DexDrive file stores them (kDexCommentCount *
    // kDexCommentSize bytes, container.h), for a card that came from one; empty otherwise.
    std::vector<std::uint8_t> dexComments;

    CardImageView wholeImage() const { return CardImageView(image.data(), kCardImageSize); }
    // The DexDrive comment of slot 1-15, as a person reads it; empty when there is none.
    std::string comment(int slot) const;
};

// The card of a whole image (exactly kCardImageSize bytes; anything else gives an empty card
// image completed with zeros) and its comments.
Card makeCard(std::vector<std::uint8_t> image, std::vector<std::uint8_t> dexComments = {});

}  // namespace cardformat
