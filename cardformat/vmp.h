#pragma once

// The .vmp file in which a PSP or a PS Vita keeps the memory card of a PlayStation game: a signed
// 0x80-byte header, then the card image. The console refuses a card whose signature does not
// match its bytes, so every .vmp written here is signed.
//
// The header (every byte not listed is zero):
//    4 bytes at 0x00: "\0PMV"
//    4 bytes at 0x04: 0x80, little-endian: the header's size, where the image begins
//   20 bytes at 0x0C: the salt seed the signing key is derived from (a PSP writes a new one each
//                     time it saves; any value signs as well)
//   20 bytes at 0x20: the signature, an HMAC-SHA1 of the whole file with these 20 bytes zeroed

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card_format.h"

namespace cardformat {

inline constexpr std::size_t kVmpHeaderSize = 0x80;
inline constexpr std::size_t kVmpFileSize = kVmpHeaderSize + kCardImageSize;

inline constexpr std::size_t kVmpMagicOffset = 0x00;
inline constexpr std::string_view kVmpMagic{"\0PMV", 4};
inline constexpr std::size_t kVmpHeaderSizeOffset = 0x04;
inline constexpr std::size_t kVmpHeaderSizeFieldSize = 4;
inline constexpr std::size_t kVmpSeedOffset = 0x0C;
inline constexpr std::size_t kVmpSeedSize = 20;
inline constexpr std::size_t kVmpSignatureOffset = 0x20;
inline constexpr std::size_t kVmpSignatureSize = 20;

static_assert(kVmpFileSize == 131200);
static_assert(kVmpMagicOffset + kVmpMagic.size() <= kVmpHeaderSizeOffset);
static_assert(kVmpHeaderSizeOffset + kVmpHeaderSizeFieldSize <= kVmpSeedOffset);
static_assert(kVmpSeedOffset + kVmpSeedSize <= kVmpSignatureOffset);
static_assert(kVmpSignatureOffset + kVmpSignatureSize <= kVmpHeaderSize);

using VmpHeader = std::array<std::uint8_t, kVmpHeaderSize>;
using VmpSeed = std::array<std::uint8_t, kVmpSeedSize>;
using VmpSignature = std::array<std::uint8_t, kVmpSignatureSize>;
// A whole card image, its length known to the compiler.
using CardImageView = std::span<const std::uint8_t, kCardImageSize>;

// Why bytes are not a .vmp file. The checks run in this order, each only when the file is long
// enough to hold what it reads.
struct VmpRejection {
    enum class Reason {
        WrongMagic,       // the first four bytes are not "\0PMV"
        WrongHeaderSize,  // `found` is the 32-bit value at 0x04, which is not 0x80
        WrongFileSize,    // `found` is the file's size, which is not kVmpFileSize
    };
    Reason reason;
    std::uint64_t found = 0;

    friend bool operator==(const VmpRejection&, const VmpRejection&) = default;
};

// A recognised .vmp file: views into the caller's bytes, valid as long as they are.
class VmpFile {
  public:
    ByteView header() const { return m_header; }
    CardImageView image() const { return m_image; }
    VmpSeed seed() const;
    VmpSignature signature() const;

  private:
    friend std::variant<VmpFile, VmpRejection> RecogniseVmp(ByteView bytes);
    explicit VmpFile(ByteView bytes);

    ByteView m_header;
    CardImageView m_image;
};

// The whole of a file's content is either a .vmp file or the first check it fails.
std::variant<VmpFile, VmpRejection> RecogniseVmp(ByteView bytes);

enum class VmpSignatureStatus {
    Valid,      // the signature is the one the file's bytes call for
    Wrong,      // the signature is not the one the bytes call for: something changed them
    Missing,    // the signature's 20 bytes are zero, as where a tool wrote the file unsigned
    Unchecked,  // the system's crypto library failed, so nothing is known
};

// The signature the bytes of `file` call for under its own seed; empty when the crypto library
// fails. The image is hashed where it lies, not copied.
std::optional<VmpSignature> ComputeVmpSignature(const VmpFile& file);

VmpSignatureStatus VerifyVmpSignature(const VmpFile& file);

// The signed header of the .vmp file that holds `image`. The same image and seed give the same
// bytes, so that converting a card again gives the same file; a card that comes from a .vmp keeps
// that file's seed. Empty when the crypto library fails.
std::optional<VmpHeader> BuildVmpHeader(CardImageView image, const VmpSeed& seed = {});

// The whole .vmp file: BuildVmpHeader's header, then the image.
std::optional<std::vector<std::uint8_t>> BuildVmpFile(CardImageView image,
                                                      const VmpSeed& seed = {});

}  // namespace cardformat
