#include "cardformat/card_file.h"

#include <algorithm>

#include "cardformat/card_text.h"

namespace cardformat {

std::string CardFile::comment(int slot) const {
    if (dexComments.size() != kDexCommentCount * kDexCommentSize || slot < kFirstSlot ||
        slot > kLastSlot) {
        return {};
    }
    const auto at = static_cast<std::size_t>(slot - kFirstSlot) * kDexCommentSize;
    return decodeComment(ByteView(dexComments).subspan(at, kDexCommentSize));
}

std::variant<CardFile, Unrecognised> ReadCardFile(ByteView file, std::string_view extension) {
    auto located = LocateImage(file, extension);
    if (const auto* unrecognised = std::get_if<Unrecognised>(&located)) {
        return *unrecognised;
    }
    CardFile card;
    card.located = std::get<LocatedImage>(located);
    const ByteView present = file.subspan(card.located.imageOffset, card.located.imageBytes);
    card.image.assign(present.begin(), present.end());
    card.image.resize(kCardImageSize);  // zeros complete an image cut short
    if (present.size() < kCardImageSize) {
        card.shortfall = JudgeShortfall(present);
    }
    switch (card.located.container) {
        case Container::DexDrive: {
            const ByteView comments = DexCommentsOf(file);
            card.dexComments.assign(comments.begin(), comments.end());
            break;
        }
        case Container::Vmp: {
            const VmpSource vmp = ReadVmpSource(file);
            card.signature = vmp.signature;
            card.vmpSeed = vmp.seed;
            break;
        }
        case Container::Raw:
        case Container::Vgs:
            break;
    }
    // Always a whole image here, so the model is always there.
    card.model = *readCard(card.image);

    if (card.shortfall && card.shortfall->directoryCut) {
        card.problems.push_back({FileProblem::Kind::CutShort, std::nullopt});
    } else if (card.shortfall) {
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            if (card.shortfall->slotCut(slot)) {
                card.problems.push_back({FileProblem::Kind::CutShort, slot});
            }
        }
    }
    if (card.signature && *card.signature != VmpSignatureStatus::Valid) {
        card.problems.push_back({FileProblem::Kind::Signature, std::nullopt});
    }
    return card;
}

}  // namespace cardformat
