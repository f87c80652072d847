// export, import, delete and restore: saves out of a card into files of their own, into a card
// from save files and other cards, and marked deleted or brought back. A card is edited only
// when its directory holds no problem, and written back through the one safe write.

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cardformat/card_edit.h"
#include "cli/commands.h"
#include "cli/report.h"
#include "core/describe.h"
#include "core/open_card.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "core/save_transfer.h"

namespace cli {

namespace {

namespace fs = std::filesystem;
using core::Audience;

// The SLOT operands after the CARD, 1 to 15 each; none when one is not such a number, said as a
// usage error.
std::optional<std::vector<int>> SlotsOf(const Invocation& invocation) {
    std::vector<int> slots;
    for (std::size_t i = 1; i < invocation.operands.size(); ++i) {
        const std::string& text = invocation.operands[i];
        int slot = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
        if (error != std::errc() || end != text.data() + text.size() ||
            slot < cardformat::kFirstSlot || slot > cardformat::kLastSlot) {
            std::cerr << "cardconv: slot '" << text << "' is not a number from 1 to 15\n"
                      << UsageText();
            return std::nullopt;
        }
        slots.push_back(slot);
    }
    return slots;
}

// The card in the file, or a line on standard error saying why there is none.
std::optional<cardformat::CardFile> OpenCard(const fs::path& path) {
    std::vector<std::uint8_t> buffer;
    core::OpenedCard opened = core::OpenCardFile(path, buffer);
    if (CardOrComplaint(path, opened) == nullptr) {
        return std::nullopt;
    }
    return std::get<cardformat::CardFile>(std::move(opened));
}

// True when the card can be edited; otherwise the line naming its problems.
bool Editable(const fs::path& path, const cardformat::Card& card, core::Edit edit) {
    if (const auto refusal = cardformat::refuseDamaged(card)) {
        Complain(path, core::Describe(*refusal, edit, Audience::CommandLine));
        return false;
    }
    return true;
}

// The card written as `target`, or the line saying why not.
bool Written(const fs::path& target, const core::SaveResult& result) {
    const std::string failure = core::Describe(result);
    if (!failure.empty()) {
        Complain(target, failure);
    }
    return failure.empty();
}

// "FILE" or "FILE: slot 3": where a save came from.
std::string From(const fs::path& source, std::optional<int> slot) {
    return Shown(source) + (slot ? ": slot " + std::to_string(*slot) : std::string());
}

// Deletes or restores the save at each slot in turn, and writes the card back when any was.
template <typename Change>
int EditSlots(const Invocation& invocation, core::Edit edit, Change change) {
    const std::optional<std::vector<int>> slots = SlotsOf(invocation);
    if (!slots) {
        return kExitUsage;
    }
    const fs::path path = core::PathFromUtf8(invocation.operands[0]);
    const std::optional<cardformat::CardFile> file = OpenCard(path);
    if (!file || !Editable(path, file->card, edit)) {
        return kExitSomeFailed;
    }
    cardformat::Card card = file->card;
    bool allDone = true;
    bool anyDone = false;
    for (const int slot : *slots) {
        auto result = change(card, slot);
        if (const auto* refusal = std::get_if<cardformat::EditRefusal>(&result)) {
            Complain(path, core::Describe(*refusal, edit, Audience::CommandLine));
            allDone = false;
            continue;
        }
        card = std::get<cardformat::Card>(std::move(result));
        const cardformat::Save& save = card.model.saves[*card.model.slot(slot).save];
        std::cout << Shown(path) << ": " << core::DescribeEdited(edit, save.fileName, slot) << '\n';
        anyDone = true;
    }
    if (anyDone && !Written(path, core::SaveCardBack(*file, card, path))) {
        return kExitSomeFailed;
    }
    return allDone ? kExitOk : kExitSomeFailed;
}

}  // namespace

int RunExport(const Invocation& invocation) {
    const std::optional<std::vector<int>> slots = SlotsOf(invocation);
    if (!slots) {
        return kExitUsage;
    }
    const fs::path path = core::PathFromUtf8(invocation.operands[0]);
    const std::optional<cardformat::CardFile> file = OpenCard(path);
    if (!file) {
        return kExitSomeFailed;
    }
    const cardformat::SaveFormat format =
        invocation.as != nullptr ? invocation.as->format : cardformat::SaveFormat::Mcs;
    const fs::path folder =
        invocation.directory ? core::PathFromUtf8(*invocation.directory) : path.parent_path();
    bool allWritten = true;
    for (const core::ExportNote& note : core::ExportSaves(*file, path, *slots, format, folder)) {
        if (note.written()) {
            std::cout << From(path, note.slot) << " -> " << Shown(note.target) << '\n';
            continue;
        }
        Complain(core::ConcernsTarget(note) ? note.target : path,
                 core::Describe(note, Audience::CommandLine));
        allWritten = false;
    }
    return allWritten ? kExitOk : kExitSomeFailed;
}

int RunImport(const Invocation& invocation) {
    const fs::path path = core::PathFromUtf8(invocation.operands[0]);
    std::error_code error;
    const bool exists = fs::exists(fs::symlink_status(path, error));
    std::optional<cardformat::CardFile> file;
    if (exists) {
        file = OpenCard(path);
    } else if (const cardformat::ContainerRow* row = core::ContainerNamedBy(path)) {
        file = core::NewCardFile(row->container);
        if (!file) {
            Complain(path, core::Describe(core::SaveResult{core::SigningFailed{}}));
        }
    } else {
        Complain(path, core::DescribeNoContainerNamed());
    }
    if (!file || !Editable(path, file->card, core::Edit::Import)) {
        return kExitSomeFailed;
    }
    const fs::path target = invocation.output ? core::PathFromUtf8(*invocation.output) : path;

    core::ImportRun run{file->card, {}, 0};
    std::vector<fs::path> sources;
    for (std::size_t i = 1; i < invocation.operands.size(); ++i) {
        sources.push_back(core::PathFromUtf8(invocation.operands[i]));
    }
    std::vector<std::uint8_t> buffer;
    core::ImportFiles(run, sources, {.replace = invocation.replace}, buffer);
    for (const core::ImportNote& note : run.notes) {
        const auto* imported = std::get_if<core::SaveImported>(&note.what);
        if (imported == nullptr) {
            Complain(From(note.source, note.sourceSlot),
                     core::Describe(note, Audience::CommandLine));
            continue;
        }
        std::cout << From(note.source, note.sourceSlot) << " -> " << Shown(target) << ": "
                  << core::DescribeImported(note.name, imported->slot) << '\n';
        for (const int slot : imported->replaced) {
            std::cout << Shown(target) << ": " << core::DescribeReplaced(note.name, slot) << '\n';
        }
        for (const cardformat::RemovedSave& removed : imported->removed) {
            std::cout << Shown(target) << ": " << core::DescribeRemoved(removed) << '\n';
        }
    }
    const bool refused = run.anyRefused();
    // A new card is written with what it took, or empty when nothing was refused.
    if (run.imported > 0 || (!exists && !refused && !invocation.output)) {
        cardformat::CardFile edited = *file;
        edited.card = std::move(run.card);
        const core::SaveResult result = invocation.output
                                            ? core::SaveCardAs(edited, target)
                                            : core::SaveCardBack(*file, edited.card, target);
        if (!Written(target, result)) {
            return kExitSomeFailed;
        }
        if (!exists && !invocation.output) {
            std::cout << Shown(path) << ": " << core::DescribeCreated(file->located.container)
                      << '\n';
        }
    }
    return refused ? kExitSomeFailed : kExitOk;
}

int RunDelete(const Invocation& invocation) {
    return EditSlots(invocation, core::Edit::Delete, cardformat::deleteSave);
}

int RunRestore(const Invocation& invocation) {
    return EditSlots(invocation, core::Edit::Restore, cardformat::restoreSave);
}

}  // namespace cli
