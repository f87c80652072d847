#include "cardformat/frame.h"

namespace cardformat {

ByteView frameAt(ByteView image, std::size_t block, std::size_t frame) {
    return image.subspan(block * kBlockSize + frame * kFrameSize, kFrameSize);
}

MutableBytes frameAt(MutableBytes image, std::size_t block, std::size_t frame) {
    return image.subspan(block * kBlockSize + frame * kFrameSize, kFrameSize);
}

ByteView directoryFrame(ByteView image, int slot) {
    return frameAt(image, 0, kDirectoryFirstFrame + static_cast<std::size_t>(slot - kFirstSlot));
}

MutableBytes directoryFrame(MutableBytes image, int slot) {
    return frameAt(image, 0, kDirectoryFirstFrame + static_cast<std::size_t>(slot - kFirstSlot));
}

std::uint16_t read16(ByteView bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read32(ByteView bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void write16(MutableBytes bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void write32(MutableBytes bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint8_t frameChecksum(ByteView frame) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kChecksumOffset; ++i) {
        sum ^= frame[i];
    }
    return sum;
}

bool checksumHolds(ByteView frame) {
    return frameChecksum(frame) == frame[kChecksumOffset];
}

void setChecksum(MutableBytes frame) {
    frame[kChecksumOffset] = frameChecksum(frame);
}

}  // namespace cardformat
