/*
 * Carries out card edits on copies of the card's image: it rewrites directory frames in block 0
 * and data blocks, then rebuilds the Card through makeCard so the model is read again from the new
 * bytes. Each edit but export first runs refuseDamaged, which rejects directory problems and any
 * save in use whose later blocks are not marked Middle or Last. Delete and restore only shift each
 * block's state byte by kDeletedShift and reset its checksum. Import places blocks through
 * placeSave, frees any deleted save it overwrites and writes a fresh chain. DexDrive comments are
 * cleared for each block touched, and only when the comment buffer has its full size.
 */
#include "cardformat/card_edit.h"

#include <algorithm>

#include "cardformat/container.h"
#include "cardformat/frame.h"

namespace cardformat {

namespace {

using State = AllocationState;
using Kind = EditRefusal::Kind;

// A deleted block's state is its state in use plus this: 0x51 + 0x50 = 0xA1.
constexpr std::uint8_t kDeletedShift =
    static_cast<std::uint8_t>(State::DeletedFirst) - static_cast<std::uint8_t>(State::First);
// The same shift must also turn Middle into DeletedMiddle and Last into DeletedLast, so that
// shiftStates can use one constant for every block of a chain.
static_assert(static_cast<std::uint8_t>(State::Middle) + kDeletedShift ==
              static_cast<std::uint8_t>(State::DeletedMiddle));
static_assert(static_cast<std::uint8_t>(State::Last) + kDeletedShift ==
              static_cast<std::uint8_t>(State::DeletedLast));

// 2 bytes at 0x08 of an unused broken-sector entry: 0xFFFF, as in a free directory frame.
constexpr std::size_t kBrokenSectorLinkOffset = kLinkOffset;
// The last frame of block 0 repeats the header frame.
constexpr std::size_t kHeaderCopyFrame = kFramesPerBlock - 1;

bool is(std::uint8_t state, State expected) {
    return state == static_cast<std::uint8_t>(expected);
}

// Rounds up: a size one byte over kBlockSize needs 2 blocks, and a size of 0 needs 0. The 64-bit
// sum keeps a size near the 32-bit maximum from wrapping.
std::uint64_t blocksFor(std::uint32_t size) {
    return (std::uint64_t{size} + kBlockSize - 1) / kBlockSize;
}

// The save that begins at `slot`, in use or deleted; nullptr for none.
const Save* saveAt(const CardModel& model, int slot) {
    // Only a slot that the model marks as a save's first block names a save; its index into
    // model.saves comes from that slot's info.
    if (slot < kFirstSlot || slot > kLastSlot || model.slot(slot).use != SlotUse::FirstBlock) {
        return nullptr;
    }
    return &model.saves[*model.slot(slot).save];
}

// Why a card cannot be edited at all: a directory problem, or a block of a save in use marked
// free or deleted, which no delete could give back as it was.
std::optional<EditRefusal> refuseDamaged(const Card& card) {
    // Directory problems are checked first, so a card with both kinds of damage is refused as
    // DirectoryProblems.
    std::vector<Problem> problems = directoryProblems(card.model);
    if (!problems.empty()) {
        return EditRefusal{.kind = Kind::DirectoryProblems, .problems = std::move(problems)};
    }
    for (const Save& save : card.model.saves) {
        if (save.deleted) {
            continue;
        }
        // Index 0 is the save's first block and is not checked here; only the blocks after it must
        // read Middle or Last, and the first mismatch found is the one reported.
        for (std::size_t i = 1; i < save.blocks.size(); ++i) {
            const std::uint8_t state = card.model.slot(save.blocks[i]).state;
            if (!is(state, State::Middle) && !is(state, State::Last)) {
                return EditRefusal{.kind = Kind::StateMismatch, .slot = save.blocks[i]};
            }
        }
    }
    return std::nullopt;
}

// The directory frame of `slot` written whole: every byte not given is zero.
void writeFrame(MutableBytes image, int slot, State state, std::uint32_t size, std::uint16_t link,
                std::string_view name = {}) {
    const MutableBytes frame = directoryFrame(image, slot);
    // Zeroing first drops whatever the slot held before, and the checksum is set last so that it
    // covers the state, size, link and name just written.
    std::fill(frame.begin(), frame.end(), std::uint8_t{0});
    frame[kStateOffset] = static_cast<std::uint8_t>(state);
    write32(frame, kSizeOffset, size);
    write16(frame, kLinkOffset, link);
    std::copy(name.begin(), name.end(), frame.begin() + kFileNameOffset);
    setChecksum(frame);
}

// A free frame has state Free, size 0 and the end link; formatCard and an import's removal of a
// deleted save both write it this way.
void freeBlock(MutableBytes image, int slot) {
    writeFrame(image, slot, State::Free, 0, kEndLink);
}

// Deleting adds kDeletedShift to each block's state, restoring takes it away.
void shiftStates(MutableBytes image, const std::vector<int>& blocks, bool toDeleted) {
    for (const int slot : blocks) {
        const MutableBytes frame = directoryFrame(image, slot);
        // For example, Middle 0x52 + 0x50 gives 0xA2 when deleting, and 0xA2 - 0x50 gives 0x52
        // when restoring. The checksum is set again because the state byte changed.
        frame[kStateOffset] = static_cast<std::uint8_t>(
            toDeleted ? frame[kStateOffset] + kDeletedShift : frame[kStateOffset] - kDeletedShift);
        setChecksum(frame);
    }
}

void clearComment(std::vector<std::uint8_t>& comments, int slot) {
    // A comment buffer that is not full size, as on a card that came from no DexDrive file, holds
    // nothing to clear.
    if (comments.size() != kDexCommentCount * kDexCommentSize) {
        return;
    }
    // Comments are indexed by slot minus kFirstSlot, the same way Card::comment reads them.
    const auto at =
        comments.begin() +
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot - kFirstSlot) * kDexCommentSize);
    std::fill(at, at + static_cast<std::ptrdiff_t>(kDexCommentSize), std::uint8_t{0});
}

const Save* saveInUseNamed(const CardModel& model, std::string_view name) {
    const auto found = std::find_if(model.saves.begin(), model.saves.end(), [&](const Save& save) {
        // Only saves in use count; a deleted save with the same name is not a match.
        return !save.deleted && save.fileName == name;
    });
    return found == model.saves.end() ? nullptr : &*found;
}

// The blocks a save of `count` blocks goes to: the lowest free ones, then the lowest that are
// a deleted save's or left by one; fewer when the card has too few.
std::vector<int> placeSave(const CardModel& model, std::size_t count, std::size_t& available) {
    std::vector<int> free;
    std::vector<int> deleted;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const SlotInfo& info = model.slot(slot);
        // A slot in a deleted state is reusable only when no save claims it or the save that
        // claims it is deleted.
        const bool deletedState = is(info.state, State::DeletedFirst) ||
                                  is(info.state, State::DeletedMiddle) ||
                                  is(info.state, State::DeletedLast);
        if (info.use == SlotUse::Free) {
            free.push_back(slot);
        } else if (deletedState && (!info.save || model.saves[*info.save].deleted)) {
            deleted.push_back(slot);
        }
    }
    // `available` counts every reusable block, even when more than `count` were found, so a NoRoom
    // refusal reports the whole total.
    available = free.size() + deleted.size();
    // Free slots come before deleted ones, and each list is already in ascending slot order. With
    // slots 4 and 9 free and slot 2 deleted, a 3-block save gets 4, 9, 2.
    std::vector<int> chosen = std::move(free);
    chosen.insert(chosen.end(), deleted.begin(), deleted.end());
    chosen.resize(std::min(count, chosen.size()));
    return chosen;
}

ByteView blockAt(ByteView image, int slot) {
    // Block n of the image starts at n * kBlockSize; slot numbers and block numbers are the same.
    return image.subspan(static_cast<std::size_t>(slot) * kBlockSize, kBlockSize);
}

MutableBytes blockAt(MutableBytes image, int slot) {
    return image.subspan(static_cast<std::size_t>(slot) * kBlockSize, kBlockSize);
}

}  // namespace

bool concernsDirectory(ProblemKind kind) {
    return kind != ProblemKind::NoTitleFrame;
}

std::vector<Problem> directoryProblems(const CardModel& model) {
    std::vector<Problem> problems;
    std::copy_if(model.problems.begin(), model.problems.end(), std::back_inserter(problems),
                 [](const Problem& problem) { return concernsDirectory(problem.kind); });
    return problems;
}

Card formatCard() {
    std::vector<std::uint8_t> image(kCardImageSize, 0);
    const MutableBytes bytes(image);
    for (const std::size_t frame : {std::size_t{0}, kHeaderCopyFrame}) {
        const MutableBytes header = frameAt(bytes, 0, frame);
        std::copy(kCardMagic.begin(), kCardMagic.end(), header.begin());
        setChecksum(header);
    }
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        freeBlock(bytes, slot);
    }
    for (std::size_t entry = 0; entry < kBrokenSectorEntries; ++entry) {
        const MutableBytes frame = frameAt(bytes, 0, kBrokenSectorFirstFrame + entry);
        write32(frame, 0, kUnusedSector);
        write16(frame, kBrokenSectorLinkOffset, kEndLink);
        setChecksum(frame);
    }
    // makeCard reads the fresh image back, so the returned model comes from the bytes just
    // written.
    return makeCard(std::move(image));
}

std::variant<SaveData, ExportRefusal> exportSave(const Card& card, int slot) {
    using ExportKind = ExportRefusal::Kind;
    const Save* save = saveAt(card.model, slot);
    if (save == nullptr) {
        return ExportRefusal{.kind = ExportKind::NoSave, .slot = slot};
    }
    // A chain longer or shorter than the size asks for is refused rather than cut or padded; a
    // deleted save whose walk stopped early lands here.
    const std::uint64_t needed = blocksFor(save->size);
    if (needed != save->blocks.size()) {
        return ExportRefusal{.kind = ExportKind::ChainMismatch,
                             .slot = slot,
                             .blocks = save->blocks.size(),
                             .needed = needed};
    }
    std::vector<std::uint8_t> blocks;
    blocks.reserve(save->blocks.size() * kBlockSize);
    // Blocks are joined in chain order, which need not be slot order.
    for (const int block : save->blocks) {
        const ByteView bytes = blockAt(card.image, block);
        blocks.insert(blocks.end(), bytes.begin(), bytes.end());
    }
    // makeSaveData judges the name and the first block, and its refusal kind is passed on in
    // `why`.
    auto made = makeSaveData(save->fileName, std::move(blocks));
    if (const auto* refusal = std::get_if<SaveRefusal>(&made)) {
        return ExportRefusal{.kind = ExportKind::NotASave, .slot = slot, .why = refusal->kind};
    }
    return std::get<SaveData>(std::move(made));
}

std::variant<Imported, EditRefusal> importSave(const Card& card, const SaveData& save,
                                               ImportOptions options) {
    if (std::optional<EditRefusal> refusal = refuseDamaged(card)) {
        return *std::move(refusal);
    }
    // All changes go to copies of the image and comments, so the input card is left unchanged
    // whatever the outcome, refusals included.
    std::vector<std::uint8_t> image = card.image;
    std::vector<std::uint8_t> comments = card.dexComments;
    std::vector<int> replaced;
    // Every save in use with the new save's name is matched. With replace, each one is marked
    // deleted in the copy; without it, the first match refuses the import.
    for (const Save& old : card.model.saves) {
        if (old.deleted || old.fileName != save.name()) {
            continue;
        }
        if (!options.replace) {
            return EditRefusal{.kind = Kind::NameInUse, .slot = old.slot};
        }
        shiftStates(image, old.blocks, true);
        replaced.push_back(old.slot);
    }
    // Where the blocks are, once the saves replaced are deleted.
    const CardModel model = replaced.empty() ? card.model : *readCard(image);

    std::size_t available = 0;
    // placeSave may give fewer blocks than needed. Refusing here throws the copy away, along with
    // any replaced saves already shifted to deleted.
    const std::vector<int> blocks = placeSave(model, save.blockCount(), available);
    if (blocks.size() < save.blockCount()) {
        return EditRefusal{
            .kind = Kind::NoRoom, .needed = save.blockCount(), .available = available};
    }

    std::vector<RemovedSave> removed;
    // A deleted save loses all its blocks as soon as the new chain takes any one of them; a
    // replaced save marked deleted above is treated the same way.
    for (const Save& old : model.saves) {
        const bool taken =
            old.deleted && std::any_of(old.blocks.begin(), old.blocks.end(), [&blocks](int block) {
                return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
            });
        if (!taken) {
            continue;
        }
        // The untaken blocks are freed too, so no partial deleted chain is left behind; taken
        // blocks are freed here and then overwritten below.
        for (const int block : old.blocks) {
            freeBlock(image, block);
            clearComment(comments, block);
        }
        removed.push_back({old.slot, old.fileName});
    }

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == blocks.size();
        const State state = first ? State::First : last ? State::Last : State::Middle;
        // The link holds the next block's slot minus 1: a chain on slots 4, 9, 2 stores links 8
        // and 1, and slot 2 gets kEndLink.
        const std::uint16_t link = last ? kEndLink : static_cast<std::uint16_t>(blocks[i + 1] - 1);
        // Only the first frame carries the size, which is the byte count of all the save's blocks:
        // a 2-block save stores 2 * kBlockSize.
        const auto size = static_cast<std::uint32_t>(first ? save.blocks().size() : 0);
        writeFrame(image, blocks[i], state, size, link, first ? save.name() : std::string_view{});
        // Block i of the save's data goes to block i of the chain.
        const ByteView data = save.blocks().subspan(i * kBlockSize, kBlockSize);
        std::copy(data.begin(), data.end(), blockAt(MutableBytes(image), blocks[i]).begin());
        clearComment(comments, blocks[i]);
    }
    return Imported{makeCard(std::move(image), std::move(comments)), blocks.front(),
                    std::move(replaced), std::move(removed)};
}

std::variant<Card, EditRefusal> deleteSave(const Card& card, int slot) {
    if (std::optional<EditRefusal> refusal = refuseDamaged(card)) {
        return *std::move(refusal);
    }
    const Save* save = saveAt(card.model, slot);
    if (save == nullptr) {
        return EditRefusal{.kind = Kind::NoSave, .slot = slot};
    }
    if (save->deleted) {
        return EditRefusal{.kind = Kind::NotInUse, .slot = slot};
    }
    std::vector<std::uint8_t> image = card.image;
    // Only the state bytes and checksums change, and the comments are carried over as they were.
    shiftStates(image, save->blocks, true);
    return makeCard(std::move(image), card.dexComments);
}

std::variant<Card, EditRefusal> restoreSave(const Card& card, int slot) {
    if (std::optional<EditRefusal> refusal = refuseDamaged(card)) {
        return *std::move(refusal);
    }
    const Save* save = saveAt(card.model, slot);
    if (save == nullptr) {
        return EditRefusal{.kind = Kind::NoSave, .slot = slot};
    }
    if (!save->deleted) {
        return EditRefusal{.kind = Kind::NotDeleted, .slot = slot};
    }
    // The walk of a deleted save stops before a block taken since; a whole chain ends where its
    // last frame says it ends, after as many blocks as its size asks for.
    const bool whole =
        blocksFor(save->size) == save->blocks.size() &&
        read16(directoryFrame(card.image, save->blocks.back()), kLinkOffset) == kEndLink;
    if (!whole) {
        return EditRefusal{.kind = Kind::BlocksTaken, .slot = slot};
    }
    // The name is checked after the chain, so a save that is both taken and shadowed by a name in
    // use is refused as BlocksTaken.
    if (const Save* other = saveInUseNamed(card.model, save->fileName)) {
        return EditRefusal{.kind = Kind::NameInUse, .slot = other->slot};
    }
    std::vector<std::uint8_t> image = card.image;
    shiftStates(image, save->blocks, false);
    return makeCard(std::move(image), card.dexComments);
}

}  // namespace cardformat
