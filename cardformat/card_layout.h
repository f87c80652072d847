#pragma once

// How a card image is laid out: its blocks and frames, the directory, the broken-sector list and
// the title frame of a save. Offsets are bytes, counted from the start of the frame or block
// named.

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace cardformat
