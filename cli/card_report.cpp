/*
 * Turns one card file that was read as a card into the reports of info and check: a column table
 * for a person, a JSON object for scripts, and one line per problem. All three take saves from
 * file.card.model.saves and problems from core::ProblemsOf in the order those give, so the text
 * and the JSON name the same saves and problems. The table's helpers pad each cell to a fixed
 * column width and never cut a cell.
 */
#include "cli/card_report.h"

#include <algorithm>
#include <sstream>

#include "core/describe.h"

namespace cli {

namespace {

std::string StateOf(const cardformat::Save& save) {
    return std::string(core::SaveStateName(save));
}

// Pads `text` to `width` columns, counting a character of any script as one.
std::string Padded(const std::string& text, std::size_t width) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx) as one column. For
    // example, "é" is 0xC3 0xA9, so only 0xC3 counts, and padding it to 7 adds 6 spaces. Text
    // already as wide as `width` comes back unchanged, so a long cell pushes the later columns
    // right instead of being cut.
    const auto columns =
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return columns >= width ? text : text + std::string(width - columns, ' ');
}

// Counts bytes, not characters; it is used only for the decimal digits that std::to_string gives.
std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string InfoText(const std::string& shownName, const cardformat::CardFile& file) {
    std::ostringstream text;
    const cardformat::ContainerRow& container = cardformat::RowOf(file.located.container);
    text << shownName << ": " << container.name << ", image at " << file.located.imageOffset
         << ", ";
    // A shortfall means the file held fewer bytes than a card image, and the report says how many
    // were present.
    if (file.shortfall) {
        text << "cut short: " << file.shortfall->presentBytes << " of "
             << cardformat::kCardImageSize << " bytes, completed with zeros\n";
    } else {
        text << "whole\n";
    }
    text << "free blocks: " << file.card.model.freeBlocks << '\n';
    if (file.card.model.saves.empty()) {
        text << "no saves\n";
    } else {
        // The header's gaps match the padding below: slot 4, state 7, blocks 6, region 13, product
        // 10, identifier 20, each followed by two spaces.
        text << "slot  state    blocks  region         product     identifier            title\n";
    }
    for (const cardformat::Save& save : file.card.model.saves) {
        text << RightAligned(std::to_string(save.slot), 4) << "  " << Padded(StateOf(save), 7)
             << "  " << RightAligned(std::to_string(save.blocks.size()), 6) << "  "
             << Padded(std::string(core::RegionName(save.region)), 13) << "  "
             << Padded(save.productCode, 10) << "  "
             << Padded(save.region == cardformat::Region::None ? save.fileName : save.identifier,
                       20)
             << "  " << save.title << '\n';
        if (const std::string comment = file.card.comment(save.slot); !comment.empty()) {
            text << "      comment: " << comment << '\n';
        }
    }
    const std::vector<core::ReportedProblem> problems = core::ProblemsOf(file);
    // Only the text says "no problems"; the JSON gives an empty array, and CheckLines gives no
    // lines.
    if (problems.empty()) {
        text << "no problems\n";
    }
    for (const core::ReportedProblem& problem : problems) {
        text << "problem: ";
        if (problem.slot) {
            text << "slot " << *problem.slot << ": ";
        }
        text << problem.text << '\n';
    }
    return text.str();
}

nlohmann::json InfoErrorJson(const std::string& fileName, const std::string& why) {
    return {{"file", fileName}, {"error", why}};
}

// Carries more than the table shows: byte size, icon frame count, and both the file name and the
// identifier. A problem's "slot" is null when the problem belongs to no slot.
nlohmann::json InfoJson(const std::string& fileName, const cardformat::CardFile& file) {
    nlohmann::json saves = nlohmann::json::array();
    for (const cardformat::Save& save : file.card.model.saves) {
        saves.push_back({
            {"slot", save.slot},
            {"state", StateOf(save)},
            {"blocks", save.blocks.size()},
            {"size", save.size},
            {"filename", save.fileName},
            {"region", core::RegionName(save.region)},
            {"product_code", save.productCode},
            {"identifier", save.identifier},
            {"title", save.title},
            {"icon_frames", save.iconFrameCount},
            {"comment", file.card.comment(save.slot)},
        });
    }
    nlohmann::json problems = nlohmann::json::array();
    for (const core::ReportedProblem& problem : core::ProblemsOf(file)) {
        problems.push_back({
            {"kind", problem.kind},
            {"slot", problem.slot ? nlohmann::json(*problem.slot) : nlohmann::json(nullptr)},
            {"text", problem.text},
        });
    }
    return {
        {"file", fileName},
        {"container", cardformat::RowOf(file.located.container).name},
        {"image_offset", file.located.imageOffset},
        {"image_bytes", file.located.imageBytes},
        {"free_blocks", file.card.model.freeBlocks},
        {"saves", std::move(saves)},
        {"problems", std::move(problems)},
    };
}

// An empty result means no problems, and RunCheck counts exactly that as a healthy card.
std::vector<std::string> CheckLines(const std::string& shownName,
                                    const cardformat::CardFile& file) {
    std::vector<std::string> lines;
    for (const core::ReportedProblem& problem : core::ProblemsOf(file)) {
        std::string line = shownName + ": ";
        if (problem.slot) {
            line += "slot " + std::to_string(*problem.slot) + ": ";
        }
        lines.push_back(line + problem.text);
    }
    return lines;
}

}  // namespace cli
