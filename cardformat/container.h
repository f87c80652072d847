#pragma once

// The files a card image comes in, recognised by what they hold, never by their names: a file is
// read as a container when its first bytes are that container's and the card image's signature
// stands where that container puts the image. Each container is one row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card_format.h"
#include "cardformat/vmp.h"

namespace cardformat {

struct ContainerRow {
    Container container;
    std::string_view name;  // as reports name it: "raw", "vgs", "dexdrive", "vmp"
    std::size_t imageOffset;
    // The names files of this container carry, lower case with the dot: the extension breaks a
    // tie between two containers that both recognise a file.
    std::span<const std::string_view> extensions;
};

inline constexpr std::array<std::string_view, 12> kRawExtensions{
    ".mcd", ".mcr", ".srm", ".mc", ".bin", ".ddf", ".mci", ".ps", ".psm", ".vm1", ".vmc", ".sav"};
inline constexpr std::array<std::string_view, 2> kVgsExtensions{".mem", ".vgs"};
inline constexpr std::array<std::string_view, 1> kDexExtensions{".gme"};
inline constexpr std::array<std::string_view, 1> kVmpExtensions{".vmp"};

// A DexDrive file's header keeps one comment per slot:
//   256 bytes at 0x40 + 0x100 * (slot - 1): the comment of slot 1-15, padded with NULs
inline constexpr std::size_t kDexCommentsOffset = 0x40;
inline constexpr std::size_t kDexCommentSize = 0x100;
inline constexpr std::size_t kDexCommentCount = 15;
static_assert(kDexCommentsOffset + kDexCommentCount * kDexCommentSize == kDexHeaderSize);
// What a DexDrive file begins with.
inline constexpr std::string_view kDexMagic = "123-456-STD";
// What a VGS file begins with.
inline constexpr std::string_view kVgsMagic = "VgsM";

inline constexpr std::array<ContainerRow, 4> kContainers{{
    {Container::Raw, "raw", 0, kRawExtensions},
    {Container::Vgs, "vgs", kVgsHeaderSize, kVgsExtensions},
    {Container::DexDrive, "dexdrive", kDexHeaderSize, kDexExtensions},
    {Container::Vmp, "vmp", kVmpHeaderSize, kVmpExtensions},
}};

constexpr const ContainerRow& RowOf(Container container) {
    return kContainers[static_cast<std::size_t>(container)];
}

// Where a file's card image is.
struct LocatedImage {
    Container container;
    std::size_t imageOffset;
    std::size_t imageBytes;  // of the image in the file: a whole image, or fewer when cut short
};

// The first bytes found at one of the offsets where a container puts its image.
struct Sighting {
    std::size_t offset;
    std::array<std::uint8_t, 6> bytes{};
    std::size_t count = 0;  // fewer than six where the file ends

    friend bool operator==(const Sighting&, const Sighting&) = default;
};

// A file that no container recognises, and what was found where each would put the image.
struct Unrecognised {
    std::size_t fileSize = 0;
    std::array<Sighting, kContainers.size()> looked{};

    friend bool operator==(const Unrecognised&, const Unrecognised&) = default;
};

// What a file found to be a .vmp carries beside its image: whether its signature matches its
// bytes, and the seed to sign the card with again. A file whose size is not a whole .vmp's can
// match no signature.
struct VmpSource {
    VmpSignatureStatus signature;
    VmpSeed seed{};
};
VmpSource ReadVmpSource(ByteView file);

// The comment bytes of a file found to be a DexDrive file: kDexCommentCount * kDexCommentSize.
ByteView DexCommentsOf(ByteView file);

// `extension` is the file's own, in any case (".MCR"); it only breaks a tie.
std::variant<LocatedImage, Unrecognised> LocateImage(ByteView file, std::string_view extension);

// The bytes a container puts in front of a card image, written into `header` (whatever it held;
// its capacity is reused). A DexDrive header keeps `dexComments` (the 0xF00 bytes of another
// DexDrive header's comments) when given; a .vmp is signed under `vmpSeed`. False only when the
// crypto library fails.
struct WrapOptions {
    ByteView dexComments;
    VmpSeed vmpSeed{};
};
bool BuildContainerHeader(Container container, CardImageView image, const WrapOptions& options,
                          std::vector<std::uint8_t>& header);

}  // namespace cardformat
