#pragma once

// How cardconv speaks of a file: one line each, so that scripts can read its reports.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/open_card.h"

namespace cli {

// A path for one line of a report. A name may hold line ends, tabs or terminal escape sequences:
// those bytes are written as \n, \r, \t or \xHH, so that each report stays on its own line and no
// name can steer the terminal. Every other byte is passed on as it is.
std::string Shown(const std::filesystem::path& path);
// The same for a text that is no path: a port's name, a save's name as a card stores it.
std::string ShownText(std::string_view text);

// "cardconv: FILE: why" on standard error.
void Complain(const std::filesystem::path& file, const std::string& why);
// The same where what is spoken of is no path alone, `shown` already as Shown or ShownText give
// it: a reader's port, "FILE: slot 3".
void Complain(const std::string& shown, const std::string& why);

// Why `opened` holds no card, as a report says it: "not read: ...", "not a memory card: ...";
// nothing for a card.
std::optional<std::string> WhyNoCard(const core::OpenedCard& opened);

// The card of `file`, opened as `opened`; nothing, after a complaint that says why, when the file
// could not be read or is no card file.
const cardformat::CardFile* CardOrComplaint(const std::filesystem::path& file,
                                            const core::OpenedCard& opened);

}  // namespace cli
