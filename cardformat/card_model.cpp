#include "cardformat/card_model.h"

#include <algorithm>

#include "cardformat/card_text.h"
#include "cardformat/frame.h"

namespace cardformat {

namespace {

using State = AllocationState;

// What a directory frame says of its slot, before any chain is walked.
struct DirectoryEntry {
    std::uint8_t state = 0;
    std::uint32_t size = 0;
    std::uint16_t link = kEndLink;
};

bool startsWith(ByteView bytes, std::span<const std::uint8_t> magic) {
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

bool is(std::uint8_t state, State expected) {
    return state == static_cast<std::uint8_t>(expected);
}

bool isKnownState(std::uint8_t state) {
    constexpr std::array kKnown{State::First,      State::Middle,       State::Last,
                                State::Free,       State::DeletedFirst, State::DeletedMiddle,
                                State::DeletedLast};
    return std::any_of(kKnown.begin(), kKnown.end(), [state](State s) { return is(state, s); });
}

bool isFreeToConsole(std::uint8_t state) {
    return is(state, State::Free) || is(state, State::DeletedFirst) ||
           is(state, State::DeletedMiddle) || is(state, State::DeletedLast);
}

std::size_t index(int slot) {
    return static_cast<std::size_t>(slot - kFirstSlot);
}

void readFileName(ByteView frame, Save& save) {
    const ByteView field = frame.subspan(kFileNameOffset, kFileNameLength);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    save.fileName.assign(field.begin(), end);

    const std::string_view name = save.fileName;
    const std::string_view region = name.substr(0, kRegionLength);
    if (region == "BA") {
        save.region = Region::NorthAmerica;
    } else if (region == "BE") {
        save.region = Region::Europe;
    } else if (region == "BI") {
        save.region = Region::Japan;
    } else {
        return;
    }
    save.productCode = name.substr(kRegionLength, kProductCodeLength);
    if (name.size() > kRegionLength + kProductCodeLength) {
        save.identifier = name.substr(kRegionLength + kProductCodeLength);
    }
}

// The title frame and the icon frames after it; a block without "SC" leaves them empty.
void readTitleBlock(ByteView image, Save& save) {
    const ByteView title = frameAt(image, static_cast<std::size_t>(save.slot), 0);
    if (!startsWith(title, kTitleMagic)) {
        return;
    }
    save.title = decodeTitle(title.subspan(kTitleOffset, kTitleLength));
    for (std::size_t i = 0; i < kPaletteColours; ++i) {
        save.palette[i] = read16(title, kPaletteOffset + 2 * i);
    }
    const std::uint8_t flag = title[kIconFlagOffset];
    if (flag < kIconFlagOneFrame || flag >= kIconFlagOneFrame + kMaxIconFrames) {
        return;
    }
    save.iconFrameCount = static_cast<std::size_t>(flag - kIconFlagOneFrame) + 1;
    for (std::size_t f = 1; f <= save.iconFrameCount; ++f) {
        const ByteView packed = frameAt(image, static_cast<std::size_t>(save.slot), f);
        IconFrame& pixels = save.iconFrames.emplace_back();
        for (std::size_t i = 0; i < packed.size(); ++i) {
            pixels[2 * i] = packed[i] & 0x0F;
            pixels[2 * i + 1] = static_cast<std::uint8_t>(packed[i] >> 4);
        }
    }
}

// Walks the links and claims the blocks reached. A save in use follows its links whatever the
// blocks they lead to are marked as, so that a link into a free block or another save's shows as
// a length or a cross-link problem. A deleted save goes on only into blocks still marked as a
// deleted save's later blocks and claimed by no one: any other block was reused since.
class ChainWalker {
  public:
    ChainWalker(const std::array<DirectoryEntry, kSlotCount>& entries, CardModel& card)
        : m_entries(entries), m_card(card) {}

    void walk(std::size_t saveIndex) {
        Save& save = m_card.saves[saveIndex];
        std::array<bool, kSlotCount> visited{};
        int slot = save.slot;
        visited[index(slot)] = true;
        save.blocks.push_back(slot);
        bool ended = false;
        // Each step adds a block not yet visited or ends the walk: at most fifteen steps.
        for (;;) {
            const std::uint16_t link = m_entries[index(slot)].link;
            if (link == kEndLink) {
                ended = true;
                break;
            }
            if (link >= kSlotCount) {
                report(save, ProblemKind::LinkOutOfRange, slot);
                break;
            }
            const int next = link + kFirstSlot;
            if (visited[index(next)]) {
                report(save, ProblemKind::ChainLoops, slot);
                break;
            }
            if (save.deleted && !continuesDeleted(next)) {
                break;
            }
            visited[index(next)] = true;
            save.blocks.push_back(next);
            claim(saveIndex, next);
            slot = next;
        }
        if (!save.deleted) {
            checkSize(save, ended);
        }
    }

  private:
    bool continuesDeleted(int slot) const {
        const std::uint8_t state = m_entries[index(slot)].state;
        return (is(state, State::DeletedMiddle) || is(state, State::DeletedLast)) &&
               !m_card.slots[index(slot)].save;
    }

    void claim(std::size_t saveIndex, int slot) {
        SlotInfo& info = m_card.slots[index(slot)];
        if (info.save) {
            if (!m_card.saves[*info.save].deleted && !m_card.saves[saveIndex].deleted) {
                m_card.problems.push_back({ProblemKind::CrossLinked, slot});
            }
            return;
        }
        info.use = SlotUse::LaterBlock;
        info.save = saveIndex;
    }

    // The length is worth comparing only when the chain ended where it says it ends.
    void checkSize(const Save& save, bool ended) {
        const std::size_t wanted = (std::size_t{save.size} + kBlockSize - 1) / kBlockSize;
        if (wanted > kSlotCount) {
            m_card.problems.push_back({ProblemKind::TooManyBlocks, save.slot});
        } else if (ended && wanted != save.blocks.size()) {
            m_card.problems.push_back({ProblemKind::ChainLength, save.slot});
        }
    }

    // A deleted save whose blocks were reused is normal wear, not damage.
    void report(const Save& save, ProblemKind kind, int slot) {
        if (!save.deleted) {
            m_card.problems.push_back({kind, slot});
        }
    }

    const std::array<DirectoryEntry, kSlotCount>& m_entries;
    CardModel& m_card;
};

void checkHeader(ByteView image, CardModel& card) {
    const ByteView header = frameAt(image, 0, 0);
    if (!startsWith(header, kCardMagic)) {
        card.problems.push_back({ProblemKind::NotCardHeader, std::nullopt});
    }
    if (!checksumHolds(header)) {
        card.problems.push_back({ProblemKind::HeaderChecksum, std::nullopt});
    }
}

void checkBrokenSectors(ByteView image, CardModel& card) {
    for (std::size_t i = 0; i < kBrokenSectorEntries; ++i) {
        const std::uint32_t sector = read32(frameAt(image, 0, kBrokenSectorFirstFrame + i), 0);
        if (sector == kUnusedSector || sector == kZeroFilledSector) {
            continue;
        }
        // The slot the broken frame lies in, when it lies in one.
        const std::uint32_t block = sector / kFramesPerBlock;
        std::optional<int> slot;
        if (block >= kFirstSlot && block <= kLastSlot) {
            slot = static_cast<int>(block);
        }
        card.problems.push_back({ProblemKind::BrokenSectorListed, slot});
    }
}

}  // namespace

std::optional<CardModel> readCard(ByteView image) {
    if (image.size() != kCardImageSize) {
        return std::nullopt;
    }
    CardModel card;
    checkHeader(image, card);

    std::array<DirectoryEntry, kSlotCount> entries{};
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const ByteView frame = directoryFrame(image, slot);
        DirectoryEntry& entry = entries[index(slot)];
        entry = {frame[kStateOffset], read32(frame, kSizeOffset), read16(frame, kLinkOffset)};
        card.slots[index(slot)].state = entry.state;
        if (!checksumHolds(frame)) {
            card.problems.push_back({ProblemKind::DirectoryChecksum, slot});
        }
        if (!isKnownState(entry.state)) {
            card.problems.push_back({ProblemKind::UnknownState, slot});
        }
        if (isFreeToConsole(entry.state)) {
            ++card.freeBlocks;
        }
        if (is(entry.state, State::Free)) {
            card.slots[index(slot)].use = SlotUse::Free;
        }
        if (is(entry.state, State::First) || is(entry.state, State::DeletedFirst)) {
            Save& save = card.saves.emplace_back();
            save.slot = slot;
            save.deleted = is(entry.state, State::DeletedFirst);
            save.size = entry.size;
            readFileName(frame, save);
            readTitleBlock(image, save);
            card.slots[index(slot)].use = SlotUse::FirstBlock;
            card.slots[index(slot)].save = card.saves.size() - 1;
        }
    }

    // Saves in use claim their blocks before deleted ones, whose blocks may have been reused.
    ChainWalker walker(entries, card);
    for (const bool deleted : {false, true}) {
        for (std::size_t i = 0; i < card.saves.size(); ++i) {
            if (card.saves[i].deleted == deleted) {
                walker.walk(i);
            }
        }
    }

    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const SlotInfo& info = card.slots[index(slot)];
        const bool later = is(info.state, State::Middle) || is(info.state, State::Last);
        if (later && (!info.save || card.saves[*info.save].deleted)) {
            card.problems.push_back({ProblemKind::UnreachedBlock, slot});
        }
    }
    for (const Save& save : card.saves) {
        if (!save.deleted &&
            !startsWith(frameAt(image, static_cast<std::size_t>(save.slot), 0), kTitleMagic)) {
            card.problems.push_back({ProblemKind::NoTitleFrame, save.slot});
        }
    }
    checkBrokenSectors(image, card);
    // Card-wide problems first, then by slot, as a person reads a list of them.
    std::stable_sort(card.problems.begin(), card.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.slot < b.slot; });
    return card;
}

}  // namespace cardformat
