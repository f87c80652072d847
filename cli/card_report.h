#pragma once

// What a card file holds and what is wrong with it, as text for a person and as JSON for scripts.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cardformat/card_file.h"

namespace cli {

// Several lines, the first naming the file as `shownName` gives it.
std::string InfoText(const std::string& shownName, const cardformat::CardFile& file);

// One object: {"file", "container", "image_offset", "image_bytes", "free_blocks", "saves": [...],
// "problems": [...]}. `fileName` is UTF-8 (or the name's bytes as they are).
nlohmann::json InfoJson(const std::string& fileName, const cardformat::CardFile& file);

// The object of a file that was not read as a card: {"file", "error"}, the error being the
// sentence standard error says of it.
nlohmann::json InfoErrorJson(const std::string& fileName, const std::string& why);

// One line per problem: "FILE: slot N: what", or "FILE: what" for one of no slot.
std::vector<std::string> CheckLines(const std::string& shownName, const cardformat::CardFile& file);

}  // namespace cli
