#include "test_card.h"

#include <algorithm>

namespace testsupport {

namespace {

constexpr std::size_t kFrame = 128;
constexpr std::size_t kBlock = 8192;

void put16(std::span<std::uint8_t> at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::span<std::uint8_t> at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

TestCard::TestCard() : m_bytes(16 * kBlock, 0) {
    m_bytes[0] = 'M';
    m_bytes[1] = 'C';
    fixChecksum(0);
    for (int slot = 1; slot <= 15; ++slot) {
        setState(slot, 0xA0);
        setLink(slot, 0xFFFF);
    }
    for (int entry = 0; entry < 20; ++entry) {
        setBrokenSector(entry, 0xFFFFFFFF);
    }
}

std::span<std::uint8_t> TestCard::frame(int block, int frame) {
    return std::span(m_bytes).subspan(
        static_cast<std::size_t>(block) * kBlock + static_cast<std::size_t>(frame) * kFrame,
        kFrame);
}

void TestCard::fixChecksum(int frameOfBlock0) {
    const std::span<std::uint8_t> bytes = frame(0, frameOfBlock0);
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 0x7F; ++i) {
        sum ^= bytes[i];
    }
    bytes[0x7F] = sum;
}

TestCard& TestCard::setState(int slot, std::uint8_t state) {
    directoryFrame(slot)[0] = state;
    fixChecksum(slot);
    return *this;
}

TestCard& TestCard::setSize(int slot, std::uint32_t size) {
    put32(directoryFrame(slot).subspan(4), size);
    fixChecksum(slot);
    return *this;
}

TestCard& TestCard::setLink(int slot, std::uint16_t link) {
    put16(directoryFrame(slot).subspan(8), link);
    fixChecksum(slot);
    return *this;
}

TestCard& TestCard::setBrokenSector(int entry, std::uint32_t sector) {
    put32(frame(0, 16 + entry), sector);
    return *this;
}

TestCard& TestCard::addSave(const std::vector<int>& slots, const std::string& fileName,
                            const std::vector<std::uint8_t>& title, int iconFrames) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool last = i + 1 == slots.size();
        setState(slots[i], i == 0 ? 0x51 : last ? 0x53 : 0x52);
        setLink(slots[i], last ? 0xFFFF : static_cast<std::uint16_t>(slots[i + 1] - 1));
    }
    setSize(slots[0], static_cast<std::uint32_t>(slots.size() * kBlock));
    const std::span<std::uint8_t> entry = directoryFrame(slots[0]);
    std::copy(fileName.begin(), fileName.end(), entry.begin() + 0x0A);
    fixChecksum(slots[0]);

    const std::span<std::uint8_t> titleFrame = frame(slots[0], 0);
    titleFrame[0] = 'S';
    titleFrame[1] = 'C';
    titleFrame[2] = static_cast<std::uint8_t>(0x10 + iconFrames);
    titleFrame[3] = static_cast<std::uint8_t>(slots.size());
    std::copy(title.begin(), title.end(), titleFrame.begin() + 4);
    return *this;
}

TestCard& TestCard::deleteSave(const std::vector<int>& slots) {
    for (const int slot : slots) {
        setState(slot, static_cast<std::uint8_t>(directoryFrame(slot)[0] + 0x50));
    }
    return *this;
}

}  // namespace testsupport
