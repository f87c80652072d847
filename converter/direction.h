#pragma once

// One direction of conversion as the flows run it: the rule that turns a source's bytes into the
// target's, and the names of the files it lists and writes.

#include <string_view>

#include "cardformat/card_format.h"
#include "cardformat/conversion_rule.h"

namespace converter {

struct ConversionDirection {
    const cardformat::ConversionRule* rule;  // nullptr when there is no such direction
    std::string_view listingPattern;         // "*" followed by the source ending
    std::string_view sourceEnding;           // ".mem": the ending an output name replaces
    std::string_view targetExtension;        // "gme": lower case, without its dot
};

// The direction from one format to another, named as the formats' files are; its rule is nullptr
// when the two formats are the same.
ConversionDirection DirectionBetween(cardformat::CardFormat source, cardformat::CardFormat target);

}  // namespace converter
