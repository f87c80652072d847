/*
 * Reads a card file in one pass. LocateImage picks the container and the image's span, and the
 * bytes in front are kept as the header. Facts particular to the container are then gathered:
 * DexDrive comments, or a .vmp's signature status and seed. makeCard builds the card from the
 * bytes present, and the findings about cutting and signatures become FileProblems. BuildOwnHeader
 * gives the header for writing a card back into the same container.
 */
#include "cardformat/card_file.h"

#include <algorithm>

namespace cardformat {

std::variant<CardFile, Unrecognised> ReadCardFile(ByteView file, std::string_view extension) {
    auto located = LocateImage(file, extension);
    if (const auto* unrecognised = std::get_if<Unrecognised>(&located)) {
        return *unrecognised;
    }
    CardFile read;
    read.located = std::get<LocatedImage>(located);
    const ByteView header = file.first(read.located.imageOffset);
    read.header.assign(header.begin(), header.end());
    const ByteView present = file.subspan(read.located.imageOffset, read.located.imageBytes);
    // A file that holds the whole image leaves shortfall empty.
    if (present.size() < kCardImageSize) {
        read.shortfall = JudgeShortfall(present);
    }
    std::vector<std::uint8_t> comments;
    switch (read.located.container) {
        case Container::DexDrive: {
            const ByteView stored = DexCommentsOf(file);
            comments.assign(stored.begin(), stored.end());
            break;
        }
        case Container::Vmp: {
            const VmpSource vmp = ReadVmpSource(file);
            read.signature = vmp.signature;
            read.vmpSeed = vmp.seed;
            break;
        }
        case Container::Raw:
        case Container::Vgs:
            break;
    }
    // Zeros complete an image cut short.
    read.card =
        makeCard(std::vector<std::uint8_t>(present.begin(), present.end()), std::move(comments));

    // A cut directory block gives one problem with no slot and stands in for the per-slot ones;
    // otherwise each cut slot is listed in slot order.
    if (read.shortfall && read.shortfall->directoryCut) {
        read.problems.push_back({FileProblem::Kind::CutShort, std::nullopt});
    } else if (read.shortfall) {
        for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
            if (read.shortfall->slotCut(slot)) {
                read.problems.push_back({FileProblem::Kind::CutShort, slot});
            }
        }
    }
    // Any .vmp status but Valid counts; other containers leave signature unset.
    if (read.signature && *read.signature != VmpSignatureStatus::Valid) {
        read.problems.push_back({FileProblem::Kind::Signature, std::nullopt});
    }
    return read;
}

bool BuildOwnHeader(const CardFile& file, const Card& card, std::vector<std::uint8_t>& header) {
    switch (file.located.container) {
        case Container::Raw:
        case Container::Vgs:
            header = file.header;
            return true;
        case Container::DexDrive:
            header = file.header;
            // The comments go over the header only when the header and the comment buffer both
            // have their full sizes; otherwise the header goes out as read.
            if (header.size() == kDexHeaderSize &&
                card.dexComments.size() == kDexCommentCount * kDexCommentSize) {
                std::copy(card.dexComments.begin(), card.dexComments.end(),
                          header.begin() + kDexCommentsOffset);
            }
            return true;
        case Container::Vmp:
            return BuildContainerHeader(Container::Vmp, card.wholeImage(),
                                        WrapOptions{{}, file.vmpSeed}, header);
    }
    return false;
}

}  // namespace cardformat
