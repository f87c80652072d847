#include "converter/direction.h"

namespace converter {

ConversionDirection DirectionBetween(cardformat::CardFormat source, cardformat::CardFormat target) {
    const cardformat::FormatRow& from = cardformat::RowOf(source);
    const cardformat::FormatRow& to = cardformat::RowOf(target);
    return {cardformat::FindRule(source, target), from.listingPattern, from.extension(),
            to.bareExtension()};
}

}  // namespace converter
