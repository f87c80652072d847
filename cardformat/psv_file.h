#pragma once

// The .psv file in which a PS3 exports one PlayStation save: a signed 0x84-byte header, then the
// save's blocks. The PS3 refuses a file whose signature does not match its bytes. Numbers are
// little-endian; every byte not listed is zero.
//    4 bytes at 0x00: "\0VSP"
//   20 bytes at 0x08: the seed the signing key is derived from (ps1_signature.h)
//   20 bytes at 0x1C: the signature, an HMAC-SHA1 of the whole file with these 20 bytes zeroed
//    4 bytes at 0x38: 0x14
//    4 bytes at 0x3C: 1, a PlayStation save (2 would be a PlayStation 2 one)
//    4 bytes at 0x40: the size of the blocks, n * 8192
//    4 bytes at 0x44: 0x84, where the blocks begin
//    4 bytes at 0x48: 0x200, as the PS3 writes it
//    4 bytes at 0x5C: the size of the blocks again (some tools write 0x2000 whatever the size)
//    4 bytes at 0x60: 0x9003, as the PS3 writes it
//   20 bytes at 0x64: the save's name, NUL-padded
//   n * 8192 bytes at 0x84: the blocks, in the order of the save's chain

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/ps1_signature.h"
#include "cardformat/save_data.h"
#include "cardformat/vmp.h"

namespace cardformat {

inline constexpr std::size_t kPsvMagicOffset = 0x00;
inline constexpr std::array<std::uint8_t, 4> kPsvMagic{0x00, 0x56, 0x53, 0x50};  // "\0VSP"
inline constexpr std::size_t kPsvSeedOffset = 0x08;
inline constexpr std::size_t kPsvSignatureOffset = 0x1C;
inline constexpr std::size_t kPsvTypeSizeOffset = 0x38;
inline constexpr std::uint32_t kPsvTypeSize = 0x14;
inline constexpr std::size_t kPsvTypeOffset = 0x3C;
inline constexpr std::uint32_t kPsvTypePs1 = 1;
inline constexpr std::size_t kPsvDataSizeOffset = 0x40;
inline constexpr std::size_t kPsvDataOffsetOffset = 0x44;
inline constexpr std::size_t kPsvFixed48Offset = 0x48;
inline constexpr std::uint32_t kPsvFixed48 = 0x200;
inline constexpr std::size_t kPsvDataSizeAgainOffset = 0x5C;
inline constexpr std::uint32_t kPsvOneBlockSize = 0x2000;
inline constexpr std::size_t kPsvFixed60Offset = 0x60;
inline constexpr std::uint32_t kPsvFixed60 = 0x9003;
inline constexpr std::size_t kPsvNameOffset = 0x64;
inline constexpr std::size_t kPsvNameSize = kFileNameLength;
inline constexpr std::size_t kPsvHeaderSize = 0x84;

static_assert(kPsvMagicOffset + kPsvMagic.size() <= kPsvSeedOffset);
static_assert(kPsvSeedOffset + kSignatureSeedSize == kPsvSignatureOffset);
static_assert(kPsvSignatureOffset + kSignatureSize <= kPsvTypeSizeOffset);
static_assert(kPsvFixed60Offset + 4 == kPsvNameOffset);
static_assert(kPsvNameOffset + kPsvNameSize <= kPsvHeaderSize);
static_assert(kPsvOneBlockSize == kBlockSize);

// The seed every .psv written here is signed under: 20 zero bytes, as the .vmp files of the suite.
// Any seed signs as well; this one makes the same save give the same file.
inline constexpr SignatureSeed kPsvSeed{};

struct PsvRead {
    SaveData save;
    // Whether the signature matches the bytes. A PS3 would refuse the file unless it is Valid;
    // the save is read all the same.
    VmpSignatureStatus signature;
};

// The save the whole file holds. Refused (in this order): HeaderMismatch (the magic, `found`
// its four bytes read little-endian), WrongSize, BlockCount, HeaderMismatch (0x38, 0x3C, 0x40,
// 0x44, 0x5C: the fields that say what the file holds and where), BadName, NoTitleFrame.
std::variant<PsvRead, SaveRefusal> readPsvFile(ByteView file);

// The signed file; empty when the crypto library fails.
std::optional<std::vector<std::uint8_t>> writePsvFile(const SaveData& save,
                                                      const SignatureSeed& seed = kPsvSeed);

// The name the PS3 gives the file of a save and looks for: the save's first 12 characters, the
// upper-case hexadecimal of the rest, then ".PSV" ("BASLUS-01105SYSTEM" gives
// "BASLUS-0110553595354454D.PSV").
std::string ps3FileName(std::string_view saveName);

}  // namespace cardformat
