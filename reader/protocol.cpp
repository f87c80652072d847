/*
 * XORs the frame number's two bytes with every data byte; with no data, the result is MSB ^ LSB.
 */
#include "reader/protocol.h"

namespace reader {

std::uint8_t FrameChecksum(int frame, std::span<const std::uint8_t> data) {
    std::uint8_t checksum = FrameMsb(frame) ^ FrameLsb(frame);
    for (const std::uint8_t byte : data) {
        checksum ^= byte;
    }
    return checksum;
}

}  // namespace reader
