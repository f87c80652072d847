#include "cardformat/overwrite.h"

#include <algorithm>

#include "cardformat/card_layout.h"

namespace cardformat {

std::optional<CardModel> readDirectory(ByteView bytes) {
    if (bytes.size() < kBlockSize) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> image(kCardImageSize, 0);
    std::copy_n(bytes.begin(), kBlockSize, image.begin());
    std::optional<CardModel> card = readCard(image);
    // The zeros that stand for the saves' blocks have no title frames: that is not the card's.
    std::erase_if(card->problems,
                  [](const Problem& problem) { return problem.kind == ProblemKind::NoTitleFrame; });
    return card;
}

std::vector<Save> savesLostByWriting(const CardModel& present, const CardModel& replacement) {
    const auto held = [&](const Save& save) {
        return std::any_of(
            replacement.saves.begin(), replacement.saves.end(),
            [&](const Save& other) { return !other.deleted && other.fileName == save.fileName; });
    };
    std::vector<Save> lost;
    for (const Save& save : present.saves) {
        if (!save.deleted && !held(save)) {
            lost.push_back(save);
        }
    }
    return lost;
}

}  // namespace cardformat
