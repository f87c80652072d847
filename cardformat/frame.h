#pragma once

// Reading and writing the fields of a card's 128-byte frames: little-endian numbers, the checksum
// that ends the header and every directory frame, and where a frame lies in the image.

#include <cstddef>
#include <cstdint>
#include <span>

#include "cardformat/card_layout.h"

namespace cardformat {

using MutableBytes = std::span<std::uint8_t>;

// Frame `frame` (0-63) of block `block` (0-15) of a whole card image.
ByteView frameAt(ByteView image, std::size_t block, std::size_t frame);
MutableBytes frameAt(MutableBytes image, std::size_t block, std::size_t frame);

// The directory frame of slot 1-15.
ByteView directoryFrame(ByteView image, int slot);
MutableBytes directoryFrame(MutableBytes image, int slot);

std::uint16_t read16(ByteView bytes, std::size_t at);
std::uint32_t read32(ByteView bytes, std::size_t at);
void write16(MutableBytes bytes, std::size_t at, std::uint16_t value);
void write32(MutableBytes bytes, std::size_t at, std::uint32_t value);

// The XOR of a frame's bytes 0x00-0x7E, which byte 0x7F holds.
std::uint8_t frameChecksum(ByteView frame);
bool checksumHolds(ByteView frame);
void setChecksum(MutableBytes frame);

}  // namespace cardformat
