#pragma once

// A memory card as a reader sees it, frame by frame, with the faults a test asks for. Written
// from the card's side, apart from the reader layer: a byte the two got wrong differently shows
// up as a failed exchange.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace readersim {

inline constexpr std::size_t kFrameBytes = 128;
inline constexpr int kFrames = 1024;
inline constexpr std::size_t kCardBytes = kFrameBytes * kFrames;  // 131072

// The status byte that ends each of the card's replies.
inline constexpr std::uint8_t kStatusGood = 0x47;         // "G"
inline constexpr std::uint8_t kStatusBadChecksum = 0x4E;  // "N": written data came damaged
inline constexpr std::uint8_t kStatusBadFrame = 0xFF;     // and all a missing card reads as

struct CardFaults {
    std::optional<int> badChecksumOnce;        // the first read of this frame has a wrong CHK
    std::optional<int> alwaysFails;            // every read of this frame has a wrong CHK
    std::optional<int> writeDoesNotStickOnce;  // the first write of this frame says good and
                                               // changes nothing
    std::optional<int> writeRefused;           // every write of this frame is refused, as if its
                                               // data came damaged
    bool noCard = false;                       // the slot is empty
};

struct FrameReply {
    std::array<std::uint8_t, kFrameBytes> data{};
    std::uint8_t checksum = 0;  // MSB ^ LSB ^ every data byte, as the card computes it
    std::uint8_t status = 0;
};

class VirtualCard {
  public:
    // `image` of kCardBytes bytes.
    explicit VirtualCard(std::vector<std::uint8_t> image, CardFaults faults = {});

    bool present() const { return !m_faults.noCard; }
    FrameReply read(std::uint8_t msb, std::uint8_t lsb);
    // The status the card ends a write with.
    std::uint8_t write(std::uint8_t msb, std::uint8_t lsb, std::span<const std::uint8_t> data,
                       std::uint8_t checksum);
    const std::vector<std::uint8_t>& image() const { return m_image; }
    // Whether any write reached the card since the last call.
    bool takeChanged() { return std::exchange(m_changed, false); }

  private:
    std::vector<std::uint8_t> m_image;
    CardFaults m_faults;
    bool m_changed = false;
};

std::uint8_t XorOf(std::uint8_t msb, std::uint8_t lsb, std::span<const std::uint8_t> data);

}  // namespace readersim
