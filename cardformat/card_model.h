#pragma once

// What a card image holds: its saves, what each block is used for, and what is wrong with it.
// Pure: bytes in, a value out. Reading is faithful: it never repairs and never throws, and any
// bytes give a result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cardformat/card_layout.h"

namespace cardformat {

enum class Region { None, NorthAmerica, Europe, Japan };

struct Save {
    int slot = 0;  // of its first block
    bool deleted = false;
    // The slots of its blocks in link order, the first one included: as far as the walk went.
    std::vector<int> blocks;
    std::uint32_t size = 0;  // bytes, as its first frame says
    std::string fileName;    // the bytes stored, up to the NUL
    Region region = Region::None;
    std::string productCode;         // empty when the region is None
    std::string identifier;          // empty when the region is None
    std::string title;               // UTF-8, as a person reads it; empty without a title frame
    std::size_t iconFrameCount = 0;  // 0 without a title frame or with an unknown icon flag
    Palette palette{};
    std::vector<IconFrame> iconFrames;  // iconFrameCount of them

    bool operator==(const Save&) const = default;
};

enum class SlotUse {
    Free,        // state 0xA0, reached by no save's link (a deleted save's blocks are its own)
    FirstBlock,  // of the save `save`
    LaterBlock,  // of the save `save`
    Unreached,   // neither free nor reached by any save, whatever its state
};

struct SlotInfo {
    std::uint8_t state = 0;  // the allocation state byte as stored
    SlotUse use = SlotUse::Unreached;
    std::optional<std::size_t> save;  // an index into CardModel::saves, for the two block uses

    bool operator==(const SlotInfo&) const = default;
};

enum class ProblemKind {
    NotCardHeader,       // frame 0 does not begin with "MC"
    HeaderChecksum,      // frame 0's checksum is wrong
    DirectoryChecksum,   // the slot's directory frame's checksum is wrong
    UnknownState,        // the slot's allocation state is none of AllocationState
    LinkOutOfRange,      // the link stored in the slot is neither 0-14 nor the end
    ChainLoops,          // the link stored in the slot leads back to a block of the same save
    ChainLength,         // the save's blocks disagree with the size in its first frame
    TooManyBlocks,       // the save's size asks for more blocks than a card has for saves
    CrossLinked,         // the slot is reached by two saves in use (its own and another's link,
                         // or the links of two saves)
    UnreachedBlock,      // a middle or last block (0x52, 0x53) no save in use reaches
    NoTitleFrame,        // the save in use in this slot has no "SC" title frame
    BrokenSectorListed,  // an entry of the broken-sector list is in use; the slot is the block
                         // its frame lies in, none for a frame of block 0 or past the card
};

struct Problem {
    ProblemKind kind;
    std::optional<int> slot;  // 1-15 where the problem concerns one slot

    bool operator==(const Problem&) const = default;
};

struct CardModel {
    std::vector<Save> saves;                   // in slot order, in use and deleted
    std::array<SlotInfo, kSlotCount> slots{};  // slots[i] describes slot i + 1
    int freeBlocks = 0;             // slots in state 0xA0-0xA3: what the console can write to
    std::vector<Problem> problems;  // empty for a healthy card

    // `number` 1-15.
    const SlotInfo& slot(int number) const { return slots[static_cast<std::size_t>(number - 1)]; }
    bool operator==(const CardModel&) const = default;
};

// Reads a card image of exactly kCardImageSize bytes; gives nothing for any other size. Finding
// the image inside a file, or completing one that a file cuts short, is the caller's business.
std::optional<CardModel> readCard(ByteView image);

}  // namespace cardformat
