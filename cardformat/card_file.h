#pragma once

// A card file read whole: the card it holds, and the facts of the file it came from: which
// container held the card and where, the header in front of the image, what the file cut short,
// a .vmp's signature and seed, and what is wrong with the file rather than the card. The facts
// stay as the file had them when the card is edited; the card is what changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card.h"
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
    // The card, its image completed with zero bytes where the file cuts it short.
    Card card;

    LocatedImage located;
    // The bytes in front of the image, as the file holds them: what its container keeps of its
    // own when the card is written back into it.
    std::vector<std::uint8_t> header;
    std::optional<Shortfall> shortfall;           // set when the file cuts the image short
    std::optional<VmpSignatureStatus> signature;  // a .vmp's
    VmpSeed vmpSeed{};                            // a .vmp's, kept when it is written again
    std::vector<FileProblem> problems;  // the file's, after the card's own in `card.model`
};

// Reads the whole content of a card file; `extension` (".gme") only breaks a tie between
// containers.
std::variant<CardFile, Unrecognised> ReadCardFile(ByteView file, std::string_view extension);

// The header of `file`'s own container for `card`, the file's card or an edited one: the header
// the file held, with the card's DexDrive comments in a DexDrive header, and a .vmp header signed
// anew under the file's seed. False only when the crypto library fails.
bool BuildOwnHeader(const CardFile& file, const Card& card, std::vector<std::uint8_t>& header);

}  // namespace cardformat
