#include "viewer/card_document.h"

#include <algorithm>
#include <limits>

#include "core/describe.h"
#include "core/output_name.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kNoStep = std::numeric_limits<std::size_t>::max();

bool SameBlock(const cardformat::Card& a, const cardformat::Card& b, int slot) {
    const auto at =
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot) * cardformat::kBlockSize);
    return std::equal(a.image.begin() + at,
                      a.image.begin() + at + static_cast<std::ptrdiff_t>(cardformat::kBlockSize),
                      b.image.begin() + at);
}

}  // namespace

CardDocument::CardDocument(cardformat::CardFile file, fs::path path)
    : m_file(std::move(file)), m_path(std::move(path)) {
    m_history.push_back({m_file.card, {}});
    show();
}

CardDocument CardDocument::unsaved(cardformat::Card card) {
    cardformat::CardFile file;
    file.card = std::move(card);
    file.located = {cardformat::Container::Raw, 0, cardformat::kCardImageSize};
    CardDocument document(std::move(file), {});
    document.m_saved = kNoStep;  // no file holds it
    return document;
}

CardDocument::Opened CardDocument::open(const fs::path& path) {
    std::vector<std::uint8_t> buffer;
    core::OpenedCard opened = core::OpenCardFile(path, buffer);
    if (auto* read = std::get_if<core::ReadResult>(&opened)) {
        return *read;
    }
    if (auto* unrecognised = std::get_if<cardformat::Unrecognised>(&opened)) {
        return *unrecognised;
    }
    return CardDocument(std::get<cardformat::CardFile>(std::move(opened)), path);
}

std::string CardDocument::undoName() const {
    return canUndo() ? m_history[m_at].name : std::string();
}

std::string CardDocument::redoName() const {
    return canRedo() ? m_history[m_at + 1].name : std::string();
}

void CardDocument::undo() {
    if (canUndo()) {
        --m_at;
        show();
    }
}

void CardDocument::redo() {
    if (canRedo()) {
        ++m_at;
        show();
    }
}

void CardDocument::push(cardformat::Card card, std::string name) {
    m_history.erase(m_history.begin() + static_cast<std::ptrdiff_t>(m_at) + 1, m_history.end());
    if (m_saved > m_at) {
        m_saved = kNoStep;  // the card the file holds can no longer be reached
    }
    m_history.push_back({std::move(card), std::move(name)});
    m_at = m_history.size() - 1;
    show();
}

void CardDocument::show() {
    m_shown = m_file;
    m_shown.card = m_history[m_at].card;
    if (!modified()) {
        return;
    }
    // A block the file cut short that now holds other bytes than the zeros that completed it
    // has been written since: nothing of it is missing any more.
    std::erase_if(m_shown.problems, [this](const cardformat::FileProblem& problem) {
        return problem.kind == cardformat::FileProblem::Kind::CutShort && problem.slot &&
               !SameBlock(m_file.card, m_shown.card, *problem.slot);
    });
}

ImportReport CardDocument::finishImport(core::ImportRun run) {
    ImportReport report{std::nullopt, std::move(run.notes), run.imported};
    if (run.imported > 0) {
        std::vector<std::string> names;
        for (const core::ImportNote& note : report.notes) {
            if (std::holds_alternative<core::SaveImported>(note.what)) {
                names.push_back(note.name);
            }
        }
        push(std::move(run.card), core::EditName(core::Edit::Import, names));
    }
    return report;
}

ImportReport CardDocument::importFiles(const std::vector<fs::path>& files) {
    if (auto blocked = cardformat::refuseDamaged(card())) {
        return {std::move(blocked), {}, 0};
    }
    core::ImportRun run{card(), {}, 0};
    std::vector<std::uint8_t> buffer;
    core::ImportFiles(run, files, {}, buffer);
    return finishImport(std::move(run));
}

ImportReport CardDocument::importSaves(const std::vector<core::SourcedSave>& saves,
                                       const fs::path& sourceName) {
    if (auto blocked = cardformat::refuseDamaged(card())) {
        return {std::move(blocked), {}, 0};
    }
    core::ImportRun run{card(), {}, 0};
    core::SaveSource source;
    source.saves = saves;
    core::ImportSource(run, sourceName, source, {});
    return finishImport(std::move(run));
}

template <typename Change>
EditReport CardDocument::editSlots(const std::vector<int>& slots, core::Edit kind, Change edit) {
    EditReport report;
    if (auto blocked = cardformat::refuseDamaged(card())) {
        report.blocked = std::move(blocked);
        return report;
    }
    cardformat::Card edited = card();
    std::vector<std::string> names;
    for (const int slot : slots) {
        auto result = edit(edited, slot);
        if (auto* refusal = std::get_if<cardformat::EditRefusal>(&result)) {
            report.refused.emplace_back(slot, *refusal);
            continue;
        }
        edited = std::get<cardformat::Card>(std::move(result));
        names.push_back(edited.model.saves[*edited.model.slot(slot).save].fileName);
        ++report.done;
    }
    if (report.done > 0) {
        push(std::move(edited), core::EditName(kind, names));
    }
    return report;
}

EditReport CardDocument::deleteSaves(const std::vector<int>& slots) {
    return editSlots(slots, core::Edit::Delete, cardformat::deleteSave);
}

EditReport CardDocument::restoreSaves(const std::vector<int>& slots) {
    return editSlots(slots, core::Edit::Restore, cardformat::restoreSave);
}

std::variant<cardformat::SaveData, core::TakeRefusal> CardDocument::takeSave(int slot) const {
    return core::TakeSave(m_shown, slot);
}

std::vector<core::ExportNote> CardDocument::exportSaves(const std::vector<int>& slots,
                                                        cardformat::SaveFormat format,
                                                        const fs::path& folder) const {
    return core::ExportSaves(m_shown, m_path, slots, format, folder);
}

core::ExportNote CardDocument::exportSaveAs(int slot, cardformat::SaveFormat format,
                                            const fs::path& target) const {
    return core::ExportSaveAs(m_shown, m_path, slot, format, target);
}

void CardDocument::becomeWritten(const fs::path& target, std::vector<std::uint8_t> header) {
    std::vector<std::uint8_t> bytes = std::move(header);
    bytes.insert(bytes.end(), card().image.begin(), card().image.end());
    // What the file now holds, read as opening it would: whole, and a .vmp signed.
    auto read = cardformat::ReadCardFile(bytes, core::AsciiExtension(target));
    if (auto* file = std::get_if<cardformat::CardFile>(&read)) {
        m_file = std::move(*file);
        // A container without comments keeps none of the card's.
        m_history[m_at].card = m_file.card;
    }
    m_path = target;
    m_saved = m_at;
    show();
}

core::SaveResult CardDocument::save() {
    if (!hasFile()) {
        return core::NoFormatNamed{};
    }
    core::SaveResult result = core::SaveCardBack(m_file, card(), m_path);
    std::vector<std::uint8_t> header;
    if (core::Describe(result).empty() && cardformat::BuildOwnHeader(m_file, card(), header)) {
        becomeWritten(m_path, std::move(header));
    }
    return result;
}

core::SaveResult CardDocument::saveAs(const fs::path& target) {
    core::SaveResult result = core::SaveCardAs(m_shown, target);
    const cardformat::FormatRow* format = core::FormatNamedBy(target);
    std::vector<std::uint8_t> header;
    if (core::Describe(result).empty() && format != nullptr &&
        cardformat::BuildContainerHeader(format->container, card().wholeImage(),
                                         {card().dexComments, m_file.vmpSeed}, header)) {
        becomeWritten(target, std::move(header));
    }
    return result;
}

}  // namespace viewer
