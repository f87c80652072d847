#include "cardformat/save_sniff.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "cardformat/card_layout.h"

namespace cardformat {

namespace {

// The files a single save travels in: a header of a fixed size, then the save's blocks, the first
// of them beginning with its title frame.
struct SaveFileRow {
    std::size_t headerSize;
    std::string_view magic;  // what the file begins with; nothing where only the blocks tell
    // Where the header keeps the save's file name (up to kFileNameLength bytes); none for a raw
    // save, whose file is named after it.
    std::optional<std::size_t> nameOffset;
};

// A PS3 .psv: "\0VSP", then its signature and the save's facts; the name at 0x64, the blocks at
// 0x84.
inline constexpr std::size_t kPsvHeaderSize = 0x84;
inline constexpr std::size_t kPsvNameOffset = 0x64;
// An MCS file: the save's directory frame (kFrameSize bytes, its name where a card has it), then
// the blocks.
inline constexpr std::size_t kMcsHeaderSize = kFrameSize;
// The 54-byte header of Action Replay, Xploder and similar cartridges' files: the save's name at 0.
inline constexpr std::size_t kCartridgeHeaderSize = 54;

// Some tools write the title frame's magic in lower case.
inline constexpr std::array<std::uint8_t, 2> kLowerTitleMagic{'s', 'c'};

inline constexpr std::array<SaveFileRow, 4> kSaveFiles{{
    {kPsvHeaderSize, {"\0VSP", 4}, kPsvNameOffset},
    // The frame's allocation state: the first block of a save in use.
    {kMcsHeaderSize, {"\x51", 1}, kFileNameOffset},
    {kCartridgeHeaderSize, {}, 0},
    {0, {}, std::nullopt},
}};
static_assert(kPsvNameOffset + kFileNameLength <= kPsvHeaderSize);
static_assert(kFileNameLength <= kCartridgeHeaderSize);

bool Printable(char c) {
    return c >= 0x20 && c < 0x7F;
}

bool BeginsWith(ByteView bytes, std::size_t offset, ByteView prefix) {
    return bytes.size() >= offset + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool BeginsWith(ByteView bytes, std::string_view prefix) {
    return BeginsWith(
        bytes, 0, ByteView(reinterpret_cast<const std::uint8_t*>(prefix.data()), prefix.size()));
}

// The name as far as it is printable ASCII: a name in a file is NUL-padded, and one in a file
// name ends where an extension or another name begins.
std::string NameFrom(std::string_view text) {
    text = text.substr(0, kFileNameLength);
    return std::string(text.begin(), std::ranges::find_if_not(text, Printable));
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Where in a raw save's file name its save's name begins: "BA", "BE" or "BI" (the region), four
// letters and "-" or "P" and five digits (the product code), as in "BASLUS-00958GS2-7".
std::optional<std::size_t> SaveNameAt(std::string_view fileName) {
    constexpr std::size_t kCodeLength = 12;
    for (std::size_t at = 0; at + kCodeLength <= fileName.size(); ++at) {
        const std::string_view code = fileName.substr(at, kCodeLength);
        if (code[0] == 'B' && (code[1] == 'A' || code[1] == 'E' || code[1] == 'I') &&
            std::all_of(code.begin() + 2, code.begin() + 6, IsUpper) &&
            (code[6] == '-' || code[6] == 'P') &&
            std::all_of(code.begin() + 7, code.end(), IsDigit)) {
            return at;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<SaveSighting> LooksLikeSave(ByteView file, std::string_view fileName) {
    for (const SaveFileRow& row : kSaveFiles) {
        if (file.size() <= row.headerSize || !BeginsWith(file, row.magic)) {
            continue;
        }
        const std::size_t saveBytes = file.size() - row.headerSize;
        const std::size_t blocks = saveBytes / kBlockSize;
        const bool titled = BeginsWith(file, row.headerSize, kTitleMagic) ||
                            BeginsWith(file, row.headerSize, kLowerTitleMagic);
        if (saveBytes % kBlockSize != 0 || blocks > kSlotCount || !titled) {
            continue;
        }
        SaveSighting save{{}, static_cast<int>(blocks)};
        if (row.nameOffset) {
            const auto* name = reinterpret_cast<const char*>(file.data()) + *row.nameOffset;
            save.name = NameFrom(std::string_view(name, kFileNameLength));
        } else if (const auto at = SaveNameAt(fileName)) {
            save.name = NameFrom(fileName.substr(*at));
        }
        return save;
    }
    return std::nullopt;
}

}  // namespace cardformat
