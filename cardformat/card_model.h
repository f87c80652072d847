#pragma once

// What a card image holds: its saves, what each block is used for, and what is wrong with it.
// Pure: bytes in, a value out. Reading is faithful: it never repairs and never throws, and any
// bytes give a result. Offsets are bytes, counted from the start of the frame or block named.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cardformat/card_format.h"

namespace cardformat {

// A card is 16 blocks of 64 frames of 128 bytes. Block 0 is the card's own (header, directory,
// broken-sector list); blocks 1 to 15 hold the saves, and directory frame i describes block i,
// called slot i.
inline constexpr std::size_t kFrameSize = 128;
inline constexpr std::size_t kFramesPerBlock = 64;
inline constexpr std::size_t kBlockSize = kFrameSize * kFramesPerBlock;  // 8192
inline constexpr std::size_t kBlockCount = 16;
inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 15;
inline constexpr std::size_t kSlotCount = 15;
static_assert(kBlockSize == 8192);
static_assert(kBlockSize * kBlockCount == kCardImageSize);
static_assert(kSlotCount == kBlockCount - 1);

// 1 byte at 0x7F of the header frame and of every directory frame: the XOR of bytes 0x00-0x7E.
inline constexpr std::size_t kChecksumOffset = 0x7F;

// The header frame, frame 0 of block 0:
//   2 bytes at 0x00: "MC", the mark of a formatted card
//   125 bytes at 0x02: zero
//   1 byte at 0x7F: checksum
inline constexpr std::array<std::uint8_t, 2> kCardMagic{'M', 'C'};

// A directory frame, frame i (1-15) of block 0, describing slot i.
inline constexpr std::size_t kDirectoryFirstFrame = 1;
// 1 byte at 0x00: the allocation state, one of AllocationState.
inline constexpr std::size_t kStateOffset = 0x00;
// 4 bytes at 0x04, little-endian: the save's size in bytes; meaningful in its first block's frame
// only (the frames of later blocks often keep a stale value).
inline constexpr std::size_t kSizeOffset = 0x04;
// 2 bytes at 0x08, little-endian: the slot of the save's next block minus 1 (0-14), or kEndLink
// in the frame of its last block.
inline constexpr std::size_t kLinkOffset = 0x08;
inline constexpr std::uint16_t kEndLink = 0xFFFF;
// 21 bytes at 0x0A: the file name, up to 20 ASCII bytes and a NUL; meaningful in the first
// block's frame only. It reads region (2 bytes), product code (10 bytes), then the game's own
// identifier.
inline constexpr std::size_t kFileNameOffset = 0x0A;
inline constexpr std::size_t kFileNameLength = 20;
inline constexpr std::size_t kRegionLength = 2;
inline constexpr std::size_t kProductCodeLength = 10;
static_assert(kFileNameOffset + kFileNameLength < kChecksumOffset);

enum class AllocationState : std::uint8_t {
    First = 0x51,
    Middle = 0x52,
    Last = 0x53,
    Free = 0xA0,
    // A deleted save keeps its blocks' frames, with these states, until the blocks are reused.
    DeletedFirst = 0xA1,
    DeletedMiddle = 0xA2,
    DeletedLast = 0xA3,
};

// The broken-sector list: frames 16-35 of block 0, one entry each.
//   4 bytes at 0x00, little-endian: the number of a broken frame (a "sector", counted from the
//   start of the card), or one of the two values that mark the entry unused.
inline constexpr std::size_t kBrokenSectorFirstFrame = 16;
inline constexpr std::size_t kBrokenSectorEntries = 20;
inline constexpr std::uint32_t kUnusedSector = 0xFFFFFFFF;
// 0 is what tools that zero-fill the list leave in every entry: it marks nothing either.
inline constexpr std::uint32_t kZeroFilledSector = 0;
static_assert(kBrokenSectorFirstFrame + kBrokenSectorEntries <= kFramesPerBlock);

// The title frame, frame 0 of a save's first block.
//   2 bytes at 0x00: "SC"
//   1 byte at 0x02: the icon flag, kIconFlagOneFrame + n - 1 for n icon frames
//   1 byte at 0x03: the save's block count
//   64 bytes at 0x04: the title, Shift-JIS, padded with NULs
//   32 bytes at 0x60: the icon's palette
inline constexpr std::array<std::uint8_t, 2> kTitleMagic{'S', 'C'};
inline constexpr std::size_t kIconFlagOffset = 0x02;
inline constexpr std::uint8_t kIconFlagOneFrame = 0x11;
inline constexpr std::size_t kMaxIconFrames = 3;
inline constexpr std::size_t kTitleOffset = 0x04;
inline constexpr std::size_t kTitleLength = 64;
inline constexpr std::size_t kPaletteOffset = 0x60;
inline constexpr std::size_t kPaletteColours = 16;
static_assert(kTitleOffset + kTitleLength <= kPaletteOffset);
static_assert(kPaletteOffset + 2 * kPaletteColours == kFrameSize);

// Frames 1-3 of a save's first block: the icon, one frame per animation step, 16x16 pixels of 4
// bits, two to a byte, the low nibble the left one.
inline constexpr std::size_t kIconSide = 16;
inline constexpr std::size_t kIconPixels = kIconSide * kIconSide;
static_assert(kIconPixels / 2 == kFrameSize);

// A colour of the palette: 15-bit BGR (red in bits 0-4, green 5-9, blue 10-14); bit 15 asks for
// semi-transparency.
using Palette = std::array<std::uint16_t, kPaletteColours>;
// One icon frame as palette indexes (0-15), row by row from the top left.
using IconFrame = std::array<std::uint8_t, kIconPixels>;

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
