#pragma once

// Hand-made card images: a card as a fresh format leaves it, saves put on it, and bytes of its
// directory changed, with the checksums kept right unless a test changes them itself.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

class TestCard {
  public:
    // "MC" and 15 free slots whose links end, every broken-sector entry unused.
    TestCard();

    // A save in use over `slots`, linked in that order, its size that many blocks, with a title
    // frame of `iconFrames` icon frames on its first block.
    TestCard& addSave(const std::vector<int>& slots, const std::string& fileName,
                      const std::vector<std::uint8_t>& title, int iconFrames = 1);
    // Gives every block of the save over `slots` the deleted form of its state.
    TestCard& deleteSave(const std::vector<int>& slots);

    TestCard& setState(int slot, std::uint8_t state);
    TestCard& setSize(int slot, std::uint32_t size);
    // `link` as stored: the next slot minus 1, or 0xFFFF.
    TestCard& setLink(int slot, std::uint16_t link);
    TestCard& setBrokenSector(int entry, std::uint32_t sector);

    // Changing bytes through these leaves the checksums as they were.
    std::span<std::uint8_t> frame(int block, int frame);
    std::span<std::uint8_t> directoryFrame(int slot) { return frame(0, slot); }
    void fixChecksum(int frameOfBlock0);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

  private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace testsupport
