#include "viewer/card_rows.h"

#include <algorithm>

#include "core/describe.h"

namespace viewer {

std::string_view ColumnTitle(Column column) {
    constexpr std::array<std::string_view, kColumnCount> kTitles{
        "Icon",   "Title", "Product code", "Region",   "Identifier",
        "Blocks", "State", "Comment",      "File name"};
    return kTitles[static_cast<std::size_t>(column)];
}

namespace {

void Set(SlotRow& row, Column column, std::string text) {
    row.text[static_cast<std::size_t>(column)] = std::move(text);
}

}  // namespace

std::vector<SlotRow> RowsOf(const cardformat::CardFile& file) {
    const cardformat::Card& card = file.card;
    const std::vector<core::ReportedProblem> problems = core::ProblemsOf(file);
    std::vector<SlotRow> rows;
    for (int slot = cardformat::kFirstSlot; slot <= cardformat::kLastSlot; ++slot) {
        const cardformat::SlotInfo& info = card.model.slot(slot);
        SlotRow row;
        row.slot = slot;
        row.use = info.use;
        row.save = info.save;
        Set(row, Column::State, core::SlotStateText(card.model, slot));
        if (info.save) {
            const cardformat::Save& save = card.model.saves.at(*info.save);
            Set(row, Column::Title, save.title);
            row.deleted = save.deleted;
        }
        if (info.use == cardformat::SlotUse::FirstBlock) {
            const cardformat::Save& save = card.model.saves.at(*info.save);
            Set(row, Column::ProductCode, save.productCode);
            Set(row, Column::Region, std::string(core::RegionName(save.region)));
            Set(row, Column::Identifier, save.identifier);
            Set(row, Column::Blocks, std::to_string(save.blocks.size()));
            Set(row, Column::Comment, card.comment(slot));
            Set(row, Column::FileName, save.fileName);
        }
        std::string state = row[Column::State];
        for (const core::ReportedProblem& problem : problems) {
            if (problem.slot == slot) {
                row.problems.push_back(problem.text);
                state += (row.problems.size() == 1 ? ": " : "; ") + problem.text;
            }
        }
        Set(row, Column::State, std::move(state));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CopyText(const std::vector<SlotRow>& rows, const std::vector<int>& picked) {
    std::vector<int> order = picked;
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::string text;
    const auto addLine = [&text](const auto& cellOf) {
        for (int column = static_cast<int>(Column::Title); column < kColumnCount; ++column) {
            if (column > static_cast<int>(Column::Title)) {
                text += '\t';
            }
            std::string cell(cellOf(column));
            std::replace_if(
                cell.begin(), cell.end(),
                [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
            text += cell;
        }
        text += '\n';
    };
    for (const int index : order) {
        if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
            continue;
        }
        if (text.empty()) {
            addLine([](int column) { return ColumnTitle(Column(column)); });
        }
        const SlotRow& row = rows[static_cast<std::size_t>(index)];
        addLine([&row](int column) { return row.text[static_cast<std::size_t>(column)]; });
    }
    return text;
}

std::vector<int> SaveSlots(const std::vector<SlotRow>& rows, const cardformat::CardModel& model,
                           const std::vector<int>& picked) {
    std::vector<int> slots;
    for (const int index : picked) {
        if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) {
            continue;
        }
        const SlotRow& row = rows[static_cast<std::size_t>(index)];
        if (row.save && *row.save < model.saves.size()) {
            slots.push_back(model.saves[*row.save].slot);
        }
    }
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

}  // namespace viewer
