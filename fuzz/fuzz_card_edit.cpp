// Import, delete, restore and export on any card: an edit never adds a directory problem and
// changes only what it says; export then import gives back the same save; delete then restore,
// and restore then delete, give back the same image; a refusal says what is so.
//
// An input of a whole image or more is that image (its first 131072 bytes) and the steps after
// it; a shorter input is all steps, taken on a formatted card. Each card carries a DexDrive
// comment on every slot. A step is a byte saying what it does, then the bytes it takes:
//   0 import:  block count, name (one of a few, so that names meet), replace or not
//   1 delete:  slot (-1 to 16: the slots and one past each end)
//   2 restore: slot
//   3 export:  slot; the save is imported into a formatted card
//   4 a byte of a frame of block 0 set, then that frame's checksum: frame, offset, value
//   5 the same, the checksum left as it was
// An image without steps after it has each step taken on each slot, every time on the image.
// Steps past the 24th are not taken.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cardformat/card_edit.h"
#include "cardformat/container.h"
#include "cardformat/frame.h"
#include "fuzz_save_check.h"

namespace {

using namespace cardformat;
using fuzzcheck::Require;
using Input = fuzzcheck::ByteStream;

// A step picks one of these five names by its byte modulo five, so two imports in one run often
// carry the same name and reach the name-in-use refusal or a replacement.
constexpr std::array<const char*, 5> kNames{"BASLUS-00067DRAX00", "BASCUS-94194GT", "GT", "A",
                                            "BESLES-00477"};
// slotOf maps a byte to one of these eighteen values, from -1 to 16.
constexpr int kSlotSteps = 18;  // -1 to 16
// The kind byte is taken modulo six, giving kinds 0 to 5; kind 5 falls to the switch's default.
constexpr int kStepKinds = 6;
// Enough to reach any state of a card; more only slows the search down.
constexpr int kMaxSteps = 24;

// Every card gets kDexCommentCount fields of kDexCommentSize bytes, zero-filled, the field of
// index i beginning with "comment " and i + 1, so each save has a comment that an edit must keep.
std::vector<std::uint8_t> comments() {
    std::vector<std::uint8_t> bytes(kDexCommentCount * kDexCommentSize, 0);
    for (std::size_t slot = 0; slot < kDexCommentCount; ++slot) {
        const std::string text = "comment " + std::to_string(slot + 1);
        std::copy(text.begin(), text.end(), bytes.begin() + slot * kDexCommentSize);
    }
    return bytes;
}

// The blocks of every save imported: the same bytes, but for the title frame's mark and a seed,
// made once, so that the steps' time goes into the edits.
const std::vector<std::uint8_t>& pattern() {
    // Built on the first call only; every later call returns the same vector.
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> made(kMaxSaveBlocks * kBlockSize);
        for (std::size_t i = 0; i < made.size(); ++i) {
            // Each byte is i * 7 plus the block index, truncated to eight bits, so block 0 begins
            // 0, 7, 14 and later blocks differ from it by their index.
            made[i] = static_cast<std::uint8_t>(i * 7 + i / kBlockSize);
        }
        // The title mark at the start of block 0 is there so that makeSaveData accepts the bytes
        // as a save.
        std::copy(kTitleMagic.begin(), kTitleMagic.end(), made.begin());
        return made;
    }();
    return bytes;
}

// The save's bytes are the first blocks * kBlockSize bytes of the pattern, so blocks must be at
// most kMaxSaveBlocks; the callers pass 1 to kMaxSaveBlocks, or 1 and 3.
SaveData makeSave(std::size_t blocks, std::uint8_t seed, const char* name) {
    std::vector<std::uint8_t> bytes(
        pattern().begin(), pattern().begin() + static_cast<std::ptrdiff_t>(blocks * kBlockSize));
    // The seed at the title offset tells apart saves of one size; in the steps the seed is the
    // input's size, so within one run every import of the same block count and name carries the
    // same bytes.
    bytes[kTitleOffset] = seed;
    auto save = makeSaveData(name, std::move(bytes));
    Require(std::holds_alternative<SaveData>(save), "a save made of a name and blocks");
    return std::get<SaveData>(std::move(save));
}

// Finds the save whose first block is the slot by a linear search; a slot reached only as a later
// block of a save, or with no save, gives nullptr.
const Save* saveAt(const Card& card, int slot) {
    for (const Save& save : card.model.saves) {
        if (save.slot == slot) {
            return &save;
        }
    }
    return nullptr;
}

// A slot number is also the index of its block in the image, so a block's bytes start at slot *
// kBlockSize; all kBlockSize bytes must match.
bool sameBlocks(const Card& before, const Card& after, const std::vector<int>& blocks) {
    return std::all_of(blocks.begin(), blocks.end(), [&](int slot) {
        const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot) * kBlockSize);
        return std::equal(before.image.begin() + at,
                          before.image.begin() + at + static_cast<std::ptrdiff_t>(kBlockSize),
                          after.image.begin() + at);
    });
}

// Called only after an edit succeeded, so the first check says an edit is never carried out on a
// card that has directory problems.
void requireHealthy(const Card& before, const Card& after) {
    Require(directoryProblems(before.model).empty(), "only a card without problems is edited");
    Require(directoryProblems(after.model).empty(), "an edit adds no directory problem");
}

// What every refusal of any edit says: a card with directory problems is refused for them first.
void checkRefusal(const Card& card, const EditRefusal& refusal) {
    const std::vector<Problem> problems = directoryProblems(card.model);
    Require((refusal.kind == EditRefusal::Kind::DirectoryProblems) == !problems.empty(),
            "a card is refused for its directory problems exactly when it has some");
    Require(refusal.kind != EditRefusal::Kind::DirectoryProblems || refusal.problems == problems,
            "a refusal names the card's directory problems");
}

// Gives the new card on success and nullopt on a refusal, which leaves the caller's card as it
// was.
std::optional<Card> importStep(const Card& card, const SaveData& save, bool replace) {
    const auto result = importSave(card, save, {.replace = replace});
    if (const auto* refusal = std::get_if<EditRefusal>(&result)) {
        checkRefusal(card, *refusal);
        using Kind = EditRefusal::Kind;
        Require(refusal->kind == Kind::DirectoryProblems || refusal->kind == Kind::StateMismatch ||
                    refusal->kind == Kind::NameInUse || refusal->kind == Kind::NoRoom,
                "an import is refused for a reason of its own");
        // Name in use is only a refusal without replace, and the slot it names holds a live save
        // of the very name imported.
        if (refusal->kind == Kind::NameInUse) {
            const Save* named = saveAt(card, refusal->slot);
            Require(
                !replace && named != nullptr && !named->deleted && named->fileName == save.name(),
                "a name refused is in use at the slot named");
        }
        if (refusal->kind == Kind::NoRoom) {
            Require(refusal->needed == save.blockCount() && refusal->available < refusal->needed,
                    "a save refused for room needs more blocks than there are");
        }
        return std::nullopt;
    }
    const Imported& imported = std::get<Imported>(result);
    requireHealthy(card, imported.card);
    // The save must come back from its new slot equal to what went in.
    const auto back = exportSave(imported.card, imported.slot);
    Require(std::holds_alternative<SaveData>(back) && std::get<SaveData>(back) == save,
            "a save imported exports as itself");
    // The blocks of replaced saves go back to the free count checked below.
    int replacedBlocks = 0;
    for (const int slot : imported.replaced) {
        const Save* old = saveAt(card, slot);
        // Every replaced slot held a live save of the same name, and nothing is replaced unless
        // replace was asked for.
        Require(replace && old != nullptr && !old->deleted && old->fileName == save.name(),
                "only saves in use of the same name are replaced");
        replacedBlocks += static_cast<int>(old->blocks.size());
    }
    // Every live save that was not replaced keeps its record, the bytes of each of its blocks and
    // its comment.
    for (const Save& old : card.model.saves) {
        const bool replaced = std::find(imported.replaced.begin(), imported.replaced.end(),
                                        old.slot) != imported.replaced.end();
        if (old.deleted || replaced) {
            continue;
        }
        const Save* now = saveAt(imported.card, old.slot);
        Require(now != nullptr && *now == old && sameBlocks(card, imported.card, old.blocks),
                "a save in use stays as it was");
        Require(card.comment(old.slot) == imported.card.comment(old.slot),
                "a save in use keeps its comment");
    }
    // A save removed by the import had been deleted, or was replaced, under the name given;
    // afterwards no save begins at its slot unless the new save begins there.
    for (const RemovedSave& removed : imported.removed) {
        const Save* old = saveAt(card, removed.slot);
        const bool replaced = std::find(imported.replaced.begin(), imported.replaced.end(),
                                        removed.slot) != imported.replaced.end();
        Require(old != nullptr && (old->deleted || replaced) && old->fileName == removed.name,
                "a save removed was deleted, or replaced");
        const Save* now = saveAt(imported.card, removed.slot);
        Require(now == nullptr || removed.slot == imported.slot, "a save removed is gone");
    }
    // Deleted blocks already count as free, so only replaced blocks come back: with 10 free, a
    // 2-block save replaced and a 3-block save imported, 10 + 2 - 3 = 9 must be left.
    Require(imported.card.model.freeBlocks ==
                card.model.freeBlocks + replacedBlocks - static_cast<int>(save.blockCount()),
            "a save imported takes its blocks from the free ones");
    return imported.card;
}

// Only the state bytes of the save's frames and their checksums differ.
void checkOnlyStatesChanged(const Card& before, const Card& after, const Save& save) {
    // Everything after block 0 must match byte for byte.
    Require(std::memcmp(before.image.data() + kBlockSize, after.image.data() + kBlockSize,
                        kCardImageSize - kBlockSize) == 0,
            "no block but the directory's changes");
    // Frame n of block 0 is the directory frame of slot n, so a changed frame must be one of the
    // save's blocks, and within it only the state and checksum bytes may differ.
    for (std::size_t frame = 0; frame < kFramesPerBlock; ++frame) {
        const std::uint8_t* was = before.image.data() + frame * kFrameSize;
        const std::uint8_t* is = after.image.data() + frame * kFrameSize;
        if (std::memcmp(was, is, kFrameSize) == 0) {
            continue;
        }
        Require(std::find(save.blocks.begin(), save.blocks.end(), static_cast<int>(frame)) !=
                    save.blocks.end(),
                "only the save's directory frames change");
        for (std::size_t offset = 0; offset < kFrameSize; ++offset) {
            Require(
                was[offset] == is[offset] || offset == kStateOffset || offset == kChecksumOffset,
                "only the save's states and their checksums change");
        }
    }
    Require(before.dexComments == after.dexComments, "the comments stay");
}

// deleting says which edit was refused, so that each edit's own refusal kinds can be told from the
// other's.
void checkSlotRefusal(const Card& card, const EditRefusal& refusal, int slot, bool deleting) {
    checkRefusal(card, refusal);
    using Kind = EditRefusal::Kind;
    const Save* save = saveAt(card, slot);
    // A slot with no save beginning there, such as -1, 16 or a later block of a save, is refused
    // as having no save.
    if (refusal.kind == Kind::NoSave) {
        Require(save == nullptr && refusal.slot == slot, "no save begins at a slot refused so");
    }
    // Not in use is delete's refusal of a deleted save; not deleted is restore's refusal of a live
    // one.
    if (refusal.kind == Kind::NotInUse || refusal.kind == Kind::NotDeleted) {
        Require(save != nullptr && save->deleted == (refusal.kind == Kind::NotInUse),
                "a save refused for its state is in that state");
    }
    Require(deleting || refusal.kind != Kind::NotInUse, "restore never refuses as delete does");
    Require(!deleting || (refusal.kind != Kind::NotDeleted && refusal.kind != Kind::BlocksTaken &&
                          refusal.kind != Kind::NameInUse),
            "delete never refuses as restore does");
}

// A delete that succeeds must change only the save's states, and restoring it at once must succeed
// and give the image back byte for byte, checksums included.
std::optional<Card> deleteStep(const Card& card, int slot) {
    const auto result = deleteSave(card, slot);
    if (const auto* refusal = std::get_if<EditRefusal>(&result)) {
        checkSlotRefusal(card, *refusal, slot, true);
        return std::nullopt;
    }
    const Card& deleted = std::get<Card>(result);
    requireHealthy(card, deleted);
    checkOnlyStatesChanged(card, deleted, *saveAt(card, slot));
    const auto restored = restoreSave(deleted, slot);
    Require(std::holds_alternative<Card>(restored) && std::get<Card>(restored).image == card.image,
            "delete then restore gives back the same image");
    return deleted;
}

// The mirror of deleteStep: a restore, then a delete that must give back the image as it was
// before the restore.
std::optional<Card> restoreStep(const Card& card, int slot) {
    const auto result = restoreSave(card, slot);
    if (const auto* refusal = std::get_if<EditRefusal>(&result)) {
        checkSlotRefusal(card, *refusal, slot, false);
        return std::nullopt;
    }
    const Card& restored = std::get<Card>(result);
    requireHealthy(card, restored);
    checkOnlyStatesChanged(card, restored, *saveAt(card, slot));
    const auto deleted = deleteSave(restored, slot);
    Require(std::holds_alternative<Card>(deleted) && std::get<Card>(deleted).image == card.image,
            "restore then delete gives back the same image");
    return restored;
}

// The export's result is never kept as the card; the exported save must pass CheckSave, go onto a
// freshly formatted card, and export from there equal to the whole first result.
void exportStep(const Card& card, int slot) {
    const auto result = exportSave(card, slot);
    if (const auto* refusal = std::get_if<ExportRefusal>(&result)) {
        Require(refusal->slot == slot, "an export refusal names its slot");
        Require((refusal->kind == ExportRefusal::Kind::NoSave) == (saveAt(card, slot) == nullptr),
                "an export is refused for no save exactly where none begins");
        return;
    }
    const SaveData& save = std::get<SaveData>(result);
    fuzzcheck::CheckSave(save);
    const auto imported = importSave(formatCard(), save);
    Require(std::holds_alternative<Imported>(imported), "any save goes on a formatted card");
    Require(
        exportSave(std::get<Imported>(imported).card, std::get<Imported>(imported).slot) == result,
        "export then import gives back the same save");
}

// Byte 0 gives -1, byte 17 gives 16, and byte 18 wraps back to -1.
int slotOf(std::uint8_t byte) {
    return byte % kSlotSteps - 1;
}

// Reads three bytes in turn: a frame of block 0 modulo kFramesPerBlock, an offset modulo
// kFrameSize, and the value written there; bytes past the input's end read as zero.
Card pokeStep(const Card& card, Input& input, bool setChecksum) {
    std::vector<std::uint8_t> image = card.image;
    const MutableBytes frame = frameAt(MutableBytes(image), 0, input.next() % kFramesPerBlock);
    frame[input.next() % kFrameSize] = input.next();
    // With the checksum set again, the change passes the frame's check, and only its content is
    // put to the edits.
    if (setChecksum) {
        cardformat::setChecksum(frame);
    }
    // A poke is never refused, so its card always becomes the current one, and the steps after it
    // run on a card that may have directory problems.
    return makeCard(std::move(image), card.dexComments);
}

// Each step runs on the same card and its result is dropped, so each slot and import is tried on
// the image as read.
void everyStepOnEverySlot(const Card& card) {
    for (int slot = kFirstSlot - 1; slot <= kLastSlot + 1; ++slot) {
        exportStep(card, slot);
        deleteStep(card, slot);
        restoreStep(card, slot);
    }
    // Imports of one and of three blocks under each name, with replace, seeded with the block
    // count.
    for (const std::size_t blocks : {std::size_t{1}, std::size_t{3}}) {
        for (const char* name : kNames) {
            importStep(card, makeSave(blocks, static_cast<std::uint8_t>(blocks), name), true);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    // Any input at least as long as an image starts with one; the bytes after it are the steps.
    const bool wholeImage = size >= kCardImageSize;
    Card card = wholeImage
                    ? makeCard(std::vector<std::uint8_t>(data, data + kCardImageSize), comments())
                    : makeCard(formatCard().image, comments());
    Input input(wholeImage ? bytes.subspan(kCardImageSize) : bytes);
    if (wholeImage && input.empty()) {
        everyStepOnEverySlot(card);
        return 0;
    }
    // Steps stop at kMaxSteps or when the input runs out; a step that runs out midway reads zeros
    // for what is missing.
    for (int step = 0; step < kMaxSteps && !input.empty(); ++step) {
        std::optional<Card> next;
        switch (input.next() % kStepKinds) {
            case 0: {
                // Gives a block count from 1 to kMaxSaveBlocks.
                const std::size_t blocks = input.next() % kMaxSaveBlocks + 1;
                const char* name = kNames[input.next() % kNames.size()];
                const bool replace = input.next() % 2 == 1;
                next = importStep(card, makeSave(blocks, static_cast<std::uint8_t>(size), name),
                                  replace);
                break;
            }
            case 1:
                next = deleteStep(card, slotOf(input.next()));
                break;
            case 2:
                next = restoreStep(card, slotOf(input.next()));
                break;
            case 3:
                exportStep(card, slotOf(input.next()));
                break;
            case 4:
                next = pokeStep(card, input, true);
                break;
            default:
                next = pokeStep(card, input, false);
                break;
        }
        // A refusal or an export leaves next empty, and the card stays as it was.
        if (next) {
            card = std::move(*next);
        }
    }
    return 0;
}
