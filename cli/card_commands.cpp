// info and check: what each card file holds, and what is wrong with it.

#include <iostream>
#include <string>
#include <vector>

#include "cli/card_report.h"
#include "cli/commands.h"
#include "cli/report.h"
#include "core/open_card.h"
#include "core/output_name.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// Each file's card, or a line on standard error saying why there is none.
template <class Show>
int ForEachCard(const Invocation& invocation, Show show) {
    std::vector<std::uint8_t> buffer;
    bool allCards = true;
    for (const std::string& text : invocation.operands) {
        const fs::path file = core::PathFromUtf8(text);
        const core::OpenedCard opened = core::OpenCardFile(file, buffer);
        if (const cardformat::CardFile* card = CardOrComplaint(file, opened)) {
            allCards = show(file, *card) && allCards;
        } else {
            allCards = false;
        }
    }
    return allCards ? kExitOk : kExitSomeFailed;
}

}  // namespace

int RunInfo(const Invocation& invocation) {
    if (!invocation.json) {
        bool first = true;
        return ForEachCard(invocation, [&](const fs::path& file, const cardformat::CardFile& card) {
            std::cout << (first ? "" : "\n") << InfoText(Shown(file), card);
            first = false;
            return true;
        });
    }
    // One object at a time, so that memory stays at one card however many files there are.
    std::cout << '[';
    bool first = true;
    const int status =
        ForEachCard(invocation, [&](const fs::path& file, const cardformat::CardFile& card) {
            std::cout << (first ? "\n" : ",\n")
                      << InfoJson(core::PathToDisplay(file), card)
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            first = false;
            return true;
        });
    std::cout << (first ? "]\n" : "\n]\n");
    return status;
}

int RunCheck(const Invocation& invocation) {
    return ForEachCard(invocation, [](const fs::path& file, const cardformat::CardFile& card) {
        const std::vector<std::string> lines = CheckLines(Shown(file), card);
        for (const std::string& line : lines) {
            std::cout << line << '\n';
        }
        return lines.empty();
    });
}

}  // namespace cli
