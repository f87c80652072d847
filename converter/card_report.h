#pragma once

// What a card file holds and what is wrong with it, as text for a person and as JSON for scripts.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cardformat/card_file.h"

namespace converter {

// Every problem of the card and of its file, in order: the card's own, then the file's.
struct ReportedProblem {
    std::string kind;         // KindName
    std::optional<int> slot;  // 1-15, or none
    std::string text;         // Describe
};
std::vector<ReportedProblem> ProblemsOf(const cardformat::CardFile& file);

// Several lines, the first naming the file as `shownName` gives it.
std::string InfoText(const std::string& shownName, const cardformat::CardFile& file);

// One object: {"file", "container", "image_offset", "image_bytes", "free_blocks", "saves": [...],
// "problems": [...]}. `fileName` is UTF-8 (or the name's bytes as they are).
nlohmann::json InfoJson(const std::string& fileName, const cardformat::CardFile& file);

// One line per problem: "FILE: slot N: what", or "FILE: what" for one of no slot.
std::vector<std::string> CheckLines(const std::string& shownName, const cardformat::CardFile& file);

}  // namespace converter
