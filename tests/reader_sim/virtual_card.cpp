#include "virtual_card.h"

#include <algorithm>
#include <utility>

namespace readersim {

namespace {

// What a flipped bit on the line does to a checksum.
constexpr std::uint8_t kDamage = 0x01;

std::optional<int> FrameNumber(std::uint8_t msb, std::uint8_t lsb) {
    const int frame = (msb << 8) | lsb;
    if (frame >= kFrames) {
        return std::nullopt;
    }
    return frame;
}

}  // namespace

std::uint8_t XorOf(std::uint8_t msb, std::uint8_t lsb, std::span<const std::uint8_t> data) {
    std::uint8_t value = msb ^ lsb;
    for (const std::uint8_t byte : data) {
        value ^= byte;
    }
    return value;
}

VirtualCard::VirtualCard(std::vector<std::uint8_t> image, CardFaults faults)
    : m_image(std::move(image)), m_faults(faults) {
    m_image.resize(kCardBytes);
}

FrameReply VirtualCard::read(std::uint8_t msb, std::uint8_t lsb) {
    FrameReply reply;
    const std::optional<int> frame = FrameNumber(msb, lsb);
    if (!present()) {
        reply.data.fill(kStatusBadFrame);
        reply.checksum = kStatusBadFrame;
        reply.status = kStatusBadFrame;
        return reply;
    }
    if (!frame) {
        reply.status = kStatusBadFrame;
        return reply;
    }
    const auto start = m_image.begin() + static_cast<std::ptrdiff_t>(*frame * kFrameBytes);
    std::copy(start, start + kFrameBytes, reply.data.begin());
    reply.checksum = XorOf(msb, lsb, reply.data);
    reply.status = kStatusGood;
    if (m_faults.alwaysFails == frame) {
        reply.checksum ^= kDamage;
    }
    if (m_faults.badChecksumOnce == frame) {
        reply.checksum ^= kDamage;
        m_faults.badChecksumOnce.reset();
    }
    return reply;
}

std::uint8_t VirtualCard::write(std::uint8_t msb, std::uint8_t lsb,
                                std::span<const std::uint8_t> data, std::uint8_t checksum) {
    const std::optional<int> frame = FrameNumber(msb, lsb);
    if (!present() || !frame || data.size() != kFrameBytes) {
        return kStatusBadFrame;
    }
    if (XorOf(msb, lsb, data) != checksum || m_faults.writeRefused == frame) {
        return kStatusBadChecksum;
    }
    if (m_faults.writeDoesNotStickOnce == frame) {
        m_faults.writeDoesNotStickOnce.reset();
        return kStatusGood;
    }
    std::copy(data.begin(), data.end(),
              m_image.begin() + static_cast<std::ptrdiff_t>(*frame * kFrameBytes));
    m_changed = true;
    return kStatusGood;
}

}  // namespace readersim
