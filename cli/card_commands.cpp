// info and check: what each card file holds, and what is wrong with it.

#include <iostream>
#include <optional>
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

// Each file's card, or why there is none: said on a line of standard error, and to `notACard`.
template <class Show, class NotACard>
int ForEachCard(const Invocation& invocation, Show show, NotACard notACard) {
    std::vector<std::uint8_t> buffer;
    bool allCards = true;
    for (const std::string& text : invocation.operands) {
        const fs::path file = core::PathFromUtf8(text);
        const core::OpenedCard opened = core::OpenCardFile(file, buffer);
        if (const std::optional<std::string> why = WhyNoCard(opened)) {
            Complain(file, *why);
            notACard(file, *why);
            allCards = false;
        } else {
            allCards = show(file, std::get<cardformat::CardFile>(opened)) && allCards;
        }
    }
    return allCards ? kExitOk : kExitSomeFailed;
}

void Nothing(const fs::path&, const std::string&) {}

}  // namespace

int RunInfo(const Invocation& invocation) {
    if (!invocation.json) {
        bool first = true;
        return ForEachCard(
            invocation,
            [&](const fs::path& file, const cardformat::CardFile& card) {
                std::cout << (first ? "" : "\n") << InfoText(Shown(file), card);
                first = false;
                return true;
            },
            Nothing);
    }
    // One object at a time, so that memory stays at one card however many files there are; one
    // for each FILE, in order, so that a script can tell which one failed.
    std::cout << '[';
    bool first = true;
    const auto print = [&](const nlohmann::json& object) {
        std::cout << (first ? "\n" : ",\n")
                  << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        first = false;
    };
    const int status = ForEachCard(
        invocation,
        [&](const fs::path& file, const cardformat::CardFile& card) {
            print(InfoJson(core::PathToDisplay(file), card));
            return true;
        },
        [&](const fs::path& file, const std::string& why) {
            print(InfoErrorJson(core::PathToDisplay(file), why));
        });
    std::cout << (first ? "]\n" : "\n]\n");
    return status;
}

int RunCheck(const Invocation& invocation) {
    return ForEachCard(
        invocation,
        [](const fs::path& file, const cardformat::CardFile& card) {
            const std::vector<std::string> lines = CheckLines(Shown(file), card);
            for (const std::string& line : lines) {
                std::cout << line << '\n';
            }
            return lines.empty();
        },
        Nothing);
}

}  // namespace cli
