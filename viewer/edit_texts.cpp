#include "viewer/edit_texts.h"

#include "cardformat/save_file_name.h"
#include "core/output_name.h"
#include "viewer/window_texts.h"

namespace viewer {

namespace {

std::string MenuWithName(std::string_view label, std::string_view name) {
    std::string text(label);
    if (name.empty()) {
        return text;
    }
    text += ' ';
    for (const char c : name) {
        text += c;
        if (c == '&') {
            text += '&';
        }
    }
    return text;
}

// The save that begins or goes on at `slot`; nullptr for none, or for no slot 1-15.
const cardformat::Save* SaveAt(const cardformat::CardModel& model, int slot) {
    if (slot < 1 || slot > static_cast<int>(cardformat::kSlotCount)) {
        return nullptr;
    }
    const auto save = model.slot(slot).save;
    return save && *save < model.saves.size() ? &model.saves[*save] : nullptr;
}

}  // namespace

SelectedKinds KindsOf(const cardformat::CardModel& model, const std::vector<int>& slots) {
    SelectedKinds kinds;
    for (const int slot : slots) {
        if (const cardformat::Save* save = SaveAt(model, slot)) {
            (save->deleted ? kinds.deleted : kinds.inUse) = true;
        }
    }
    return kinds;
}

std::vector<int> SlotsFor(core::Edit edit, const cardformat::CardModel& model,
                          const std::vector<int>& slots) {
    std::vector<int> chosen;
    for (const int slot : slots) {
        const cardformat::Save* save = SaveAt(model, slot);
        if (save != nullptr && save->deleted == (edit == core::Edit::Restore)) {
            chosen.push_back(slot);
        }
    }
    return chosen;
}

std::string UndoText(std::string_view name) {
    return MenuWithName("&Undo", name);
}

std::string RedoText(std::string_view name) {
    return MenuWithName("&Redo", name);
}

std::vector<std::string> ImportLines(const ImportReport& report) {
    std::vector<std::string> lines;
    if (report.blocked) {
        lines.push_back(
            core::Describe(*report.blocked, core::Edit::Import, core::Audience::Window));
    }
    for (const core::ImportNote& note : report.notes) {
        if (const auto* imported = std::get_if<core::SaveImported>(&note.what)) {
            for (const cardformat::RemovedSave& removed : imported->removed) {
                lines.push_back(core::DescribeRemoved(removed));
            }
            continue;
        }
        std::string line = core::PathToDisplay(note.source);
        if (note.sourceSlot) {
            line.append(": slot ").append(std::to_string(*note.sourceSlot));
        }
        lines.push_back(line.append(": ").append(core::Describe(note, core::Audience::Window)));
    }
    return lines;
}

std::vector<std::string> EditLines(const EditReport& report, core::Edit edit) {
    std::vector<std::string> lines;
    if (report.blocked) {
        lines.push_back(core::Describe(*report.blocked, edit, core::Audience::Window));
    }
    for (const auto& [slot, refusal] : report.refused) {
        lines.push_back(core::Describe(refusal, edit, core::Audience::Window));
    }
    return lines;
}

std::string CardName(const CardDocument& document, std::string_view readFrom) {
    return document.hasFile() ? core::PathToDisplay(document.path()) : ReadCardName(readFrom);
}

std::vector<std::string> ExportLines(const std::vector<core::ExportNote>& notes,
                                     std::string_view cardName) {
    std::vector<std::string> lines;
    for (const core::ExportNote& note : notes) {
        if (note.written()) {
            continue;
        }
        std::string line =
            core::ConcernsTarget(note) ? core::PathToDisplay(note.target) : std::string(cardName);
        lines.push_back(line.append(": ").append(core::Describe(note, core::Audience::Window)));
    }
    return lines;
}

std::optional<std::string> ExportMessage(const std::vector<core::ExportNote>& notes,
                                         std::string_view cardName) {
    std::optional<std::string> text;
    for (const std::string& line : ExportLines(notes, cardName)) {
        text = text ? text->append("\n").append(line) : line;
    }
    return text;
}

int WrittenCount(const std::vector<core::ExportNote>& notes) {
    int written = 0;
    for (const core::ExportNote& note : notes) {
        written += note.written() ? 1 : 0;
    }
    return written;
}

std::variant<std::string, core::TakeRefusal> ProposedExportName(const CardDocument& document,
                                                                int slot) {
    auto taken = document.takeSave(slot);
    if (auto* refusal = std::get_if<core::TakeRefusal>(&taken)) {
        return *refusal;
    }
    auto name = cardformat::saveFileName(std::get<cardformat::SaveData>(taken),
                                         cardformat::SaveFormat::Mcs);
    auto* text = std::get_if<std::string>(&name);
    return text != nullptr ? std::move(*text) : std::string();
}

std::optional<std::string> CardMessage(std::string_view cardName,
                                       const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return std::nullopt;
    }
    std::string text(cardName);
    for (const std::string& line : lines) {
        text.append("\n").append(line);
    }
    return text;
}

DropMeaning MeaningOfDrop(bool cardShown, std::size_t files) {
    if (cardShown) {
        return files > 0 ? DropMeaning::Import : DropMeaning::Nothing;
    }
    return files == 1 ? DropMeaning::Open : DropMeaning::Nothing;
}

}  // namespace viewer
