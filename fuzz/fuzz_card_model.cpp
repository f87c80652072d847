// The card model, its health check and the text decoding on any bytes: no crash, no hang, the
// same result twice, and a model whose parts agree with each other. A card's directory alone
// gives the same saves, and writing a card over itself loses none of them.
//
// An input of a whole image or more is read as an image (its first 131072 bytes). A shorter one
// is spread over the only parts the model reads, so that small inputs reach all of them: frames
// 0-35 of block 0, then frames 0-3 of blocks 1 to 15 in turn; the rest of the image is zero.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cardformat/card_model.h"
#include "cardformat/card_text.h"
#include "cardformat/native_text.h"
#include "cardformat/overwrite.h"
#include "fuzz_check.h"

namespace {

using namespace cardformat;
using fuzzcheck::Require;

// The 36 frames of block 0 that the model reads.
constexpr std::size_t kBlock0Read = 36 * kFrameSize;
// Each save block's title frame and up to kMaxIconFrames icon frames after it.
constexpr std::size_t kSaveBlockRead = (1 + kMaxIconFrames) * kFrameSize;

// Inputs at least as long as an image are copied whole; shorter ones are spread in turn over the
// parts the model reads.
std::vector<std::uint8_t> imageFrom(ByteView input) {
    std::vector<std::uint8_t> image(kCardImageSize, 0);
    if (input.size() >= kCardImageSize) {
        std::copy_n(input.begin(), kCardImageSize, image.begin());
        return image;
    }
    // Copies up to length bytes to at and consumes them; once the input runs out, later parts stay
    // zero. With kBlock0Read + 10 bytes, block 0's read frames fill and block 1 gets 10 bytes.
    const auto spread = [&input, &image](std::size_t at, std::size_t length) {
        const std::size_t taken = std::min(length, input.size());
        std::copy_n(input.begin(), taken, image.begin() + static_cast<std::ptrdiff_t>(at));
        input = input.subspan(taken);
    };
    spread(0, kBlock0Read);
    for (std::size_t block = 1; block < kBlockCount; ++block) {
        spread(block * kBlockSize, kSaveBlockRead);
    }
    return image;
}

// Compares a raw state byte with each listed state's value.
bool isAllocationState(std::uint8_t state, std::initializer_list<AllocationState> states) {
    return std::any_of(states.begin(), states.end(), [state](AllocationState s) {
        return state == static_cast<std::uint8_t>(s);
    });
}

// trimmed holds for titles, which must not end in a space; comments may.
void checkText(const std::string& text, bool trimmed) {
    Require(native::isValidUtf8(
                ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
            "decoded text is valid UTF-8");
    Require(text.find('\0') == std::string::npos, "decoded text holds no NUL");
    Require(!trimmed || text.empty() || text.back() != ' ', "a title ends in no space");
}

void checkModel(const CardModel& card) {
    for (const Problem& problem : card.problems) {
        Require(!problem.slot || (*problem.slot >= kFirstSlot && *problem.slot <= kLastSlot),
                "every problem names a slot 1-15 or none");
    }
    // Counts the slots whose raw state is free or one of the three deleted states, to match
    // freeBlocks after the loop.
    int free = 0;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const SlotInfo& info = card.slot(slot);
        using enum AllocationState;
        free += isAllocationState(info.state, {Free, DeletedFirst, DeletedMiddle, DeletedLast});
        const bool ofASave = info.use == SlotUse::FirstBlock || info.use == SlotUse::LaterBlock;
        Require(ofASave == info.save.has_value(), "a slot names its save exactly when it has one");
        if (info.save) {
            Require(*info.save < card.saves.size(), "a slot's save exists");
            const std::vector<int>& blocks = card.saves[*info.save].blocks;
            Require(std::find(blocks.begin(), blocks.end(), slot) != blocks.end(),
                    "a slot's save reaches it");
            Require((info.use == SlotUse::FirstBlock) == (blocks.front() == slot),
                    "a first block is where its save begins");
        }
        Require(info.use != SlotUse::Free || isAllocationState(info.state, {Free}),
                "a slot is free only in the free state");
        // A slot in the free state may still be reached as a later block through a save's link.
        Require(!isAllocationState(info.state, {Free}) || info.use == SlotUse::Free ||
                    info.use == SlotUse::LaterBlock,
                "a slot in the free state is free or reached by a save's link");
    }
    Require(card.freeBlocks == free, "free blocks are the slots in a free or deleted state");

    // Starting at 0 makes the first save's slot positive; strictly rising slots mean at most one
    // save per first block.
    int previous = 0;
    for (const Save& save : card.saves) {
        Require(save.slot > previous, "saves come in slot order, one per first block");
        previous = save.slot;
        Require(!save.blocks.empty() && save.blocks.front() == save.slot &&
                    save.blocks.size() <= kSlotCount,
                "a save's blocks begin at its slot and fit on the card");
        // Indexed by block number, so it needs kSlotCount + 1 entries; each block is range-checked
        // before it is used as an index.
        std::array<bool, kSlotCount + 1> seen{};
        for (const int block : save.blocks) {
            Require(block >= kFirstSlot && block <= kLastSlot, "a save's blocks are slots");
            Require(!seen[static_cast<std::size_t>(block)], "a save visits no block twice");
            seen[static_cast<std::size_t>(block)] = true;
        }
        Require(
            save.iconFrames.size() == save.iconFrameCount && save.iconFrameCount <= kMaxIconFrames,
            "icon frames as many as counted, at most three");
        for (const IconFrame& frame : save.iconFrames) {
            // An icon pixel is a palette index below 16.
            Require(std::all_of(frame.begin(), frame.end(), [](std::uint8_t p) { return p < 16; }),
                    "icon pixels index the palette");
        }
        Require(
            save.region != Region::None || (save.productCode.empty() && save.identifier.empty()),
            "no product code or identifier without a region");
        Require(save.fileName.size() <= kFileNameLength, "a file name fits its field");
        checkText(save.title, true);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    // readCard on the raw input succeeds only for an input of exactly kCardImageSize bytes.
    Require(readCard(input).has_value() == (size == kCardImageSize),
            "only a whole image is read as one");

    // imageFrom always gives a whole image, so every input reaches the model checks.
    const std::vector<std::uint8_t> image = imageFrom(input);
    const std::optional<CardModel> card = readCard(image);
    Require(card.has_value(), "any whole image gives a model");
    checkModel(*card);
    Require(readCard(image) == card, "the same bytes give the same model");

    // The directory alone must agree with the full read on every slot and on the number of saves.
    const std::optional<CardModel> directory = readDirectory(image);
    Require(directory.has_value(), "a whole image has a directory");
    checkModel(*directory);
    Require(directory->slots == card->slots && directory->saves.size() == card->saves.size(),
            "the directory alone gives the card's slots and saves");
    Require(savesLostByWriting(*card, *card).empty(), "a card written over itself loses nothing");
    const auto inUse = std::count_if(card->saves.begin(), card->saves.end(),
                                     [](const Save& save) { return !save.deleted; });
    // Writing an empty model over the card loses each live save; deleted saves are not counted as
    // lost.
    Require(savesLostByWriting(*card, CardModel{}).size() == static_cast<std::size_t>(inUse),
            "an empty card loses every save in use");

    // The title and comment decoders get at most kTitleLength and 256 of the input's first bytes,
    // read straight from the input.
    const ByteView text = input.first(std::min(size, kTitleLength));
    checkText(decodeTitle(text), true);
    Require(decodeTitle(text) == decodeTitle(text), "a title decodes the same twice");
    checkText(decodeComment(input.first(std::min<std::size_t>(size, 256))), false);
    return 0;
}
