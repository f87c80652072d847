#pragma once

// The files a card image comes in, recognised by what they hold, never by their names: a file is
// read as a container when its first bytes are that container's and the card image's signature
// stands where that container puts the image. Each container is one row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card_format.h"
#include "cardformat/vmp.h"

namespace cardformat {

// The names files of each container carry, lower case with the dot. The extension breaks a tie
// between two containers that both recognise a file; the first is the one a card of the
// container is written under unless a format names another.
inline constexpr std::array<std::string_view, 12> kRawExtensions{
    ".mcd", ".mcr", ".srm", ".mc", ".bin", ".ddf", ".mci", ".ps", ".psm", ".vm1", ".vmc", ".sav"};
inline constexpr std::array<std::string_view, 2> kVgsExtensions{".mem", ".vgs"};
inline constexpr std::array<std::string_view, 1> kDexExtensions{".gme"};
inline constexpr std::array<std::string_view, 1> kVmpExtensions{".vmp"};

// One row per container: what its files begin with, where it puts the image and what its files
// are called.
struct ContainerRow {
    Container container;
    std::string_view name;    // as reports name it: "raw", "vgs", "dexdrive", "vmp"
    std::string_view magic;   // what a file of it begins with; nothing for a bare image
    std::size_t imageOffset;  // the size of its header
    std::span<const std::string_view> extensions;
};

// A DexDrive file's header keeps one comment per slot:
//   256 bytes at 0x40 + 0x100 * (slot - 1): the comment of slot 1-15, padded with NULs
inline constexpr std::size_t kDexCommentsOffset = 0x40;
inline constexpr std::size_t kDexCommentSize = 0x100;
inline constexpr std::size_t kDexCommentCount = 15;
static_assert(kDexCommentsOffset + kDexCommentCount * kDexCommentSize == kDexHeaderSize);

inline constexpr std::array<ContainerRow, 4> kContainers{{
    {Container::Raw, "raw", {}, 0, kRawExtensions},
    {Container::Vgs, "vgs", kVgsMagic, kVgsHeaderSize, kVgsExtensions},
    {Container::DexDrive, "dexdrive", kDexMagic, kDexHeaderSize, kDexExtensions},
    {Container::Vmp, "vmp", kVmpMagic, kVmpHeaderSize, kVmpExtensions},
}};

constexpr const ContainerRow& RowOf(Container container) {
    return kContainers[static_cast<std::size_t>(container)];
}

// The formats a card is written in, one row each: a container and the extension its file takes.
// The three formats of the converter programs come first, in CardFormat order.
struct FormatRow {
    // The names a command line gives the format, its extension without the dot among them; unused
    // places are empty.
    std::array<std::string_view, 3> names;
    Container container;
    // The extension with its leading dot, one of the container's: ".mcd".
    std::string_view extension;
    // The converter programs' format, for the first three rows.
    std::optional<CardFormat> format;

    // The extension an output takes, lower case and without its dot: "mcd".
    constexpr std::string_view bareExtension() const { return extension.substr(1); }
};

constexpr std::string_view Bare(std::string_view extension) {
    return extension.substr(1);
}

inline constexpr std::array<FormatRow, 6> kFormats{{
    {{"bleem", Bare(kRawExtensions[0]), "raw"},
     Container::Raw,
     kRawExtensions[0],
     CardFormat::Bleem},
    {{"vgs", Bare(kVgsExtensions[0])}, Container::Vgs, kVgsExtensions[0], CardFormat::Vgs},
    {{"dexdrive", Bare(kDexExtensions[0])},
     Container::DexDrive,
     kDexExtensions[0],
     CardFormat::DexDrive},
    {{Bare(kRawExtensions[1])}, Container::Raw, kRawExtensions[1], std::nullopt},
    {{Bare(kRawExtensions[2])}, Container::Raw, kRawExtensions[2], std::nullopt},
    {{Bare(kVmpExtensions[0]), "psp"}, Container::Vmp, kVmpExtensions[0], std::nullopt},
}};

// The rows of the converter programs' three formats.
inline constexpr std::span<const FormatRow, 3> kProgramFormats{kFormats.data(), 3};

constexpr const FormatRow& RowOf(CardFormat format) {
    return kFormats[static_cast<std::size_t>(format)];
}

constexpr std::string_view ExtensionOf(CardFormat format) {
    return RowOf(format).extension;
}

// The format a command line names, by any of its names in any case, with or without a leading
// dot (".GME"); nullptr for none.
const FormatRow* FormatNamed(std::string_view name);

// The container whose files take `extension` (".GME", in any case, with its dot); none for an
// extension of no card file.
std::optional<Container> ContainerOfExtension(std::string_view extension);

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

// A single save found in a file that holds no card.
struct SaveSighting {
    std::string name;  // the save's file name on a card ("BASLUS-00958GS2-7"); empty when unknown
    int blocks = 0;    // 1-15

    friend bool operator==(const SaveSighting&, const SaveSighting&) = default;
};

// A file that no container recognises, and what was found where each would put the image.
struct Unrecognised {
    std::size_t fileSize = 0;
    std::array<Sighting, kContainers.size()> looked{};
    // Every byte of it is text: UTF-8 without control characters but line ends, tabs and form
    // feeds.
    bool text = false;
    // A single save, where the file reads as one; set by whoever knows the file's name.
    std::optional<SaveSighting> save = std::nullopt;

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
