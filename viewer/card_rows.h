#pragma once

// What the viewer's table says about each of a card's 15 slots, as text: the part of the table
// that needs no window, so that its words and the text a user copies are tested on their own.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_file.h"

namespace viewer {

// The table's columns, in the order shown.
enum class Column {
    Icon,
    Title,
    ProductCode,
    Region,
    Identifier,
    Blocks,
    State,
    Comment,
    FileName
};
inline constexpr int kColumnCount = 9;

std::string_view ColumnTitle(Column column);

struct SlotRow {
    int slot = 0;  // 1-15
    cardformat::SlotUse use = cardformat::SlotUse::Unreached;
    // The save whose block this is (an index into the card's saves), for both block uses.
    std::optional<std::size_t> save;
    bool deleted = false;  // that save is deleted
    // The text of each column; the icon column's is empty.
    std::array<std::string, kColumnCount> text;
    // What is wrong with this slot, one text per problem.
    std::vector<std::string> problems;

    const std::string& operator[](Column column) const {
        return text[static_cast<std::size_t>(column)];
    }
};

// One row per slot, in slot order. A later block of a save repeats its save's title and says
// which block of which slot it is; a free slot says so and nothing else. A slot with problems
// says in its state what the problem list says of it.
std::vector<SlotRow> RowsOf(const cardformat::CardFile& file);

// The rows numbered in `picked` (0-14, any order), in slot order, one line each after a line of
// the columns' titles: the columns after the icon's, separated by tabs. A tab or a line end
// inside a text becomes a space, so that each row stays one line of the same columns. Nothing
// when no row is picked.
std::string CopyText(const std::vector<SlotRow>& rows, const std::vector<int>& picked);

// The slots where the saves of the rows numbered in `picked` begin, in slot order, each once:
// a later block's row stands for its save.
std::vector<int> SaveSlots(const std::vector<SlotRow>& rows, const cardformat::CardModel& model,
                           const std::vector<int>& picked);

}  // namespace viewer
