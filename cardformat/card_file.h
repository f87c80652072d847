#pragma once

// A card file read whole: which container holds the card, the card image completed where the
// file cuts it short, what the card holds, and what is wrong with the card or its file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card_model.h"
#include "cardformat/container.h"
#include "cardformat/shortfall.h"
#include "cardformat/vmp.h"

namespace cardformat {

// What is wrong with a file rather than with the card in it.
struct FileProblem {
    enum class Kind {
        CutShort,   // the file cuts the image short where the card held data: the slot whose
                    // block is missing, or none when the card's own block 0 is cut
        Signature,  // a .vmp whose signature is wrong or missing
    };
    Kind kind;
    std::optional<int> slot;

    friend bool operator==(const FileProblem&, const FileProblem&) = default;
};

struct CardFile {
    LocatedImage located;
    // The whole card image: the file's, completed with zero bytes where the file cuts it short.
    std::vector<std::uint8_t> image;
    std::optional<Shortfall> shortfall;           // set when the file cuts the image short
    std::optional<VmpSignatureStatus> signature;  // a .vmp's
    VmpSeed vmpSeed{};                            // a .vmp's, kept when it is written again
    // A DexDrive file's comments as stored (kDexCommentCount * kDexCommentSize bytes); empty for
    // another container.
    std::vector<std::uint8_t> dexComments;
    CardModel model;
    std::vector<FileProblem> problems;  // the file's, after the card's own in `model`

    CardImageView wholeImage() const { return CardImageView(image.data(), kCardImageSize); }
    // The DexDrive comment of slot 1-15, as a person reads it; empty when there is none.
    std::string comment(int slot) const;
};

// Reads the whole content of a card file; `extension` (".gme") only breaks a tie between
// containers.
std::variant<CardFile, Unrecognised> ReadCardFile(ByteView file, std::string_view extension);

}  // namespace cardformat
