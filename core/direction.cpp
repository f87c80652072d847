/*
 * Builds the ConversionDirection the flows run, and names the output beside a source. A direction
 * either carries a rule found between two formats, or carries a rewrap request for sources judged
 * by their content. OutputBeside then names the output according to which of the two the direction
 * holds.
 */
#include "core/direction.h"

#include "core/output_name.h"

namespace core {

ConversionDirection DirectionBetween(cardformat::CardFormat source, cardformat::CardFormat target) {
    const cardformat::FormatRow& from = cardformat::RowOf(source);
    const cardformat::FormatRow& to = cardformat::RowOf(target);
    return {cardformat::FindRule(source, target), from.extension, to.bareExtension(), std::nullopt};
}

ConversionDirection DirectionByContent(const cardformat::FormatRow* source,
                                       const cardformat::FormatRow& target) {
    // The rule stays nullptr, so valid() rests on `rewrap` alone.
    ConversionDirection direction{nullptr, {}, target.bareExtension(), std::nullopt};
    // With no source named, no container is wanted and the target's own container is refused.
    cardformat::RewrapRequest request{target.container, {}, std::nullopt, true};
    if (source != nullptr) {
        direction.sourceEnding = source->extension;
        request.wanted = source->container;
        // A named source's container is wanted, and a file already in the target container is not
        // refused for that.
        request.refuseSameContainer = false;
    }
    direction.rewrap = request;
    return direction;
}

std::filesystem::path OutputBeside(const std::filesystem::path& source,
                                   const ConversionDirection& direction) {
    // A rewrap replaces any card extension. A rule replaces only `sourceEnding`.
    if (direction.rewrap) {
        return CardOutputPathFor(source, direction.targetExtension);
    }
    return OutputPathFor(source, direction.sourceEnding, direction.targetExtension);
}

}  // namespace core
