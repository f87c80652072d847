#pragma once

// A save as a value apart from the card or the file it travels in: its name and its blocks, in
// the order of its chain. Every SaveData holds a save a card can take: 1 to 15 whole blocks, the
// first one a title frame, and a name of 1 to 20 ASCII characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cardformat/card_layout.h"

namespace cardformat {

inline constexpr std::size_t kMaxSaveBlocks = kSlotCount;
// Some games write their title frame's mark in lower case.
inline constexpr std::array<std::uint8_t, 2> kLowerTitleMagic{'s', 'c'};

// Why bytes are not a save. Each kind names the facts it carries; the others stay zero.
struct SaveRefusal {
    enum class Kind {
        WrongSize,       // `size`: the bytes are not a header and whole blocks
        BlockCount,      // `blocks`: 0, or more than 15
        HeaderMismatch,  // the header field at `offset` holds `found`, which does not add up
        BadName,         // the save's name is empty, longer than 20 bytes or not ASCII
        NoTitleFrame,    // the first block begins with neither "SC" nor "sc"
        Unnamable,       // a raw save whose file name gives no save name
    };
    Kind kind;
    std::uint64_t size = 0;
    std::size_t blocks = 0;
    std::size_t offset = 0;
    std::uint64_t found = 0;

    friend bool operator==(const SaveRefusal&, const SaveRefusal&) = default;
};

class SaveData {
  public:
    // Up to 20 ASCII bytes, no NUL: region, product code and the game's identifier.
    const std::string& name() const { return m_name; }
    // blockCount() * kBlockSize bytes, the first block's title frame first.
    ByteView blocks() const { return m_blocks; }
    std::size_t blockCount() const { return m_blocks.size() / kBlockSize; }
    // As a person reads it (UTF-8).
    std::string title() const;

    friend bool operator==(const SaveData&, const SaveData&) = default;

  private:
    friend std::variant<SaveData, SaveRefusal> makeSaveData(std::string name,
                                                            std::vector<std::uint8_t> blocks);
    SaveData(std::string name, std::vector<std::uint8_t> blocks)
        : m_name(std::move(name)), m_blocks(std::move(blocks)) {}

    std::string m_name;
    std::vector<std::uint8_t> m_blocks;
};

// The save of that name and those blocks, or why they make none (WrongSize, BlockCount, BadName,
// NoTitleFrame, checked in that order).
std::variant<SaveData, SaveRefusal> makeSaveData(std::string name,
                                                 std::vector<std::uint8_t> blocks);

// 1 to 20 bytes of ASCII, none of them NUL.
bool isSaveName(std::string_view name);

// Whether `block` begins with "SC" or "sc".
bool hasTitleMagic(ByteView block);

// The number of whole blocks in `fileSize` bytes after a header of `headerSize` bytes, or why
// they are not a save's (WrongSize, BlockCount).
std::variant<std::size_t, SaveRefusal> countSaveBlocks(std::size_t fileSize,
                                                       std::size_t headerSize);

// The name stored in a field of `field.size()` bytes, up to its first NUL.
std::string storedName(ByteView field);

}  // namespace cardformat
