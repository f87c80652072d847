/*
 * Moves saves between card files and save files. SaveSourceOf tries a file's bytes as a card file
 * first and falls back to a save file, gathering what it brings into a SaveSource. ImportSource
 * feeds those saves one at a time through importSave into the ImportRun's card and adds notes for
 * saves imported, saves refused, saves left out and any .psv signature warning. Exports go the
 * other way: TakeSave refuses a save its file cut short, and ExportOne picks a name and checks it
 * against the card's own file and earlier writes before WriteSaveFile writes it.
 */
#include "core/save_transfer.h"

#include <algorithm>

#include "cardformat/container.h"
#include "cardformat/raw_save_file.h"
#include "core/file_access.h"
#include "core/output_name.h"

namespace core {

namespace fs = std::filesystem;

namespace {

// Whether the file cuts short the directory or one of `blocks`.
bool CutsShort(const cardformat::CardFile& file, const std::vector<int>& blocks) {
    // A problem with no slot is taken as the directory's and always counts, while a slotted one
    // counts only when its slot is in `blocks`. Example: with blocks {3,4}, a CutShort problem at
    // slot 4 gives true and one at slot 9 gives false.
    return std::any_of(file.problems.begin(), file.problems.end(),
                       [&blocks](const cardformat::FileProblem& problem) {
                           return problem.kind == cardformat::FileProblem::Kind::CutShort &&
                                  (!problem.slot || std::find(blocks.begin(), blocks.end(),
                                                              *problem.slot) != blocks.end());
                       });
}

// The name as the save readers take it: a raw save's name is read from it.
std::string NameText(const fs::path& name) {
    // Only the last path component is handed over, so folder names never reach the save readers'
    // name checks.
    return PathToDisplay(name.filename());
}

// Whether `target` is the card's own file or one an export wrote before. Only a name that names
// a file already can be either: the files are compared only then.
std::optional<ExportClash> ClashOf(const fs::path& target, const fs::path& card,
                                   const std::vector<fs::path>& written) {
    std::error_code error;
    // symlink_status makes a dangling link count as existing. If the status cannot be read, the
    // path counts as not existing and no clash is reported.
    if (!fs::exists(fs::symlink_status(target, error))) {
        return std::nullopt;
    }
    const auto same = [&target, &error](const fs::path& other) {
        // Equal normalized paths catch the same name spelled differently without touching the
        // disk, and equivalent then catches links and other aliases. If equivalent fails, for
        // example because `other` is missing, it yields false.
        return target.lexically_normal() == other.lexically_normal() ||
               fs::equivalent(target, other, error);
    };
    if (same(card)) {
        return ExportClash::IsCard;
    }
    if (std::any_of(written.begin(), written.end(), same)) {
        return ExportClash::WrittenBefore;
    }
    return std::nullopt;
}

}  // namespace

std::variant<cardformat::SaveData, TakeRefusal> TakeSave(const cardformat::CardFile& file,
                                                         int slot) {
    auto taken = cardformat::exportSave(file.card, slot);
    if (auto* refusal = std::get_if<cardformat::ExportRefusal>(&taken)) {
        return *refusal;
    }
    const cardformat::SlotInfo& info = file.card.model.slot(slot);
    // Every block of the save that begins at the slot is checked, not just the slot itself, since
    // a cut anywhere leaves zeros in the save.
    if (CutsShort(file, file.card.model.saves[*info.save].blocks)) {
        return SaveCutShort{};
    }
    return std::get<cardformat::SaveData>(std::move(taken));
}

std::variant<SaveSource, cardformat::SaveFileRefusal> SaveSourceOf(cardformat::ByteView file,
                                                                   const fs::path& name) {
    SaveSource source;
    auto card = cardformat::ReadCardFile(file, AsciiExtension(name));
    if (auto* read = std::get_if<cardformat::CardFile>(&card)) {
        source.container = read->located.container;
        for (const cardformat::Save& save : read->card.model.saves) {
            // Deleted saves are passed over without a note, so leftOut holds only saves in use
            // that TakeSave refused.
            if (save.deleted) {
                continue;
            }
            // Both saves and leftOut are filled in the order model.saves gives, which ImportSource
            // relies on when it merges them by slot.
            auto taken = TakeSave(*read, save.slot);
            if (auto* why = std::get_if<TakeRefusal>(&taken)) {
                source.leftOut.push_back({save.slot, *why});
            } else {
                source.saves.push_back(
                    {std::get<cardformat::SaveData>(std::move(taken)), save.slot});
            }
        }
        return source;
    }
    // Reached only when the bytes read as no card file. The card reader's refusal is dropped, so
    // only the save file's refusal speaks for the file.
    auto saveFile = cardformat::readSaveFile(file, NameText(name));
    if (auto* refusal = std::get_if<cardformat::SaveFileRefusal>(&saveFile)) {
        return *refusal;
    }
    auto& read = std::get<cardformat::SaveFileRead>(saveFile);
    source.format = read.format;
    // A missing signature or a Valid one sets nothing. Any other status is kept as a warning, and
    // the save is still brought.
    if (read.signature && *read.signature != cardformat::VmpSignatureStatus::Valid) {
        source.psvSignature = read.signature;
    }
    source.saves.push_back({std::move(read.save), std::nullopt});
    return source;
}

std::variant<SaveSource, SourceRefusal> ReadSaveSource(const fs::path& path,
                                                       std::vector<std::uint8_t>& buffer) {
    const ReadResult read = ReadSourceFile(path, buffer);
    if (read.outcome != ReadOutcome::Read) {
        // A read that did not succeed becomes the ReadResult alternative of SourceRefusal.
        return read;
    }
    auto source = SaveSourceOf(buffer, path);
    if (auto* refusal = std::get_if<cardformat::SaveFileRefusal>(&source)) {
        return *refusal;
    }
    return std::get<SaveSource>(std::move(source));
}

bool ImportNote::refusal() const {
    // Imports and signature warnings are the only notes that are not refusals; every other
    // alternative counts as one.
    return !std::holds_alternative<SaveImported>(what) &&
           !std::holds_alternative<cardformat::VmpSignatureStatus>(what);
}

bool ImportRun::anyRefused() const {
    return std::any_of(notes.begin(), notes.end(),
                       [](const ImportNote& note) { return note.refusal(); });
}

void ImportSource(ImportRun& run, const fs::path& name, const SaveSource& source,
                  cardformat::ImportOptions options) {
    if (source.psvSignature) {
        // The signature warning is noted before any save of the source, with no slot and no name.
        run.notes.push_back({name, std::nullopt, {}, *source.psvSignature});
    }
    // The saves left out and the saves taken, in slot order, as the card held them.
    std::size_t left = 0;
    const auto noteLeftOut = [&](std::optional<int> before) {
        // Notes each left-out save whose slot comes before `before`, or all remaining ones when
        // `before` is none. `left` persists across calls, so each is noted once. Example: with
        // leftOut at slots 2 and 7 and saves at 1 and 5, the call before 1 notes nothing, the call
        // before 5 notes slot 2, and the final call notes slot 7.
        while (left < source.leftOut.size() && (!before || source.leftOut[left].slot < *before)) {
            run.notes.push_back({name, source.leftOut[left].slot, {}, source.leftOut[left].why});
            ++left;
        }
    };
    for (const SourcedSave& sourced : source.saves) {
        noteLeftOut(sourced.slot);
        // Each import works on the card as the previous ones left it, so a later save may be
        // refused for room an earlier one took.
        auto result = cardformat::importSave(run.card, sourced.save, options);
        // A refusal leaves run.card untouched, and the loop moves on to the next save.
        if (auto* refusal = std::get_if<cardformat::EditRefusal>(&result)) {
            run.notes.push_back({name, sourced.slot, sourced.save.name(), *refusal});
            continue;
        }
        auto& imported = std::get<cardformat::Imported>(result);
        run.card = std::move(imported.card);
        ++run.imported;
        // A save replaced is said to be so; that its blocks went to the new one goes without
        // saying.
        std::erase_if(imported.removed, [&imported](const cardformat::RemovedSave& removed) {
            return std::find(imported.replaced.begin(), imported.replaced.end(), removed.slot) !=
                   imported.replaced.end();
        });
        run.notes.push_back({name, sourced.slot, sourced.save.name(),
                             SaveImported{imported.slot, std::move(imported.replaced),
                                          std::move(imported.removed)}});
    }
    // Flushes the left-out saves slotted after the last save taken, or all of them when no save
    // was brought.
    noteLeftOut(std::nullopt);
}

void ImportFiles(ImportRun& run, const std::vector<fs::path>& files,
                 cardformat::ImportOptions options, std::vector<std::uint8_t>& buffer) {
    for (const fs::path& file : files) {
        auto source = ReadSaveSource(file, buffer);
        if (auto* refusal = std::get_if<SourceRefusal>(&source)) {
            // A file that brings nothing gets one note with no slot and no name.
            run.notes.push_back({file, std::nullopt, {}, *refusal});
            continue;
        }
        ImportSource(run, file, std::get<SaveSource>(source), options);
    }
}

const cardformat::ContainerRow* ContainerNamedBy(const fs::path& name) {
    const std::string extension = AsciiExtension(name);
    // The first row with any matching extension wins; a row may list several extensions.
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        for (const std::string_view known : row.extensions) {
            if (SameIgnoringCase(extension, known)) {
                return &row;
            }
        }
    }
    return nullptr;
}

std::optional<cardformat::CardFile> NewCardFile(cardformat::Container container) {
    const cardformat::Card card = cardformat::formatCard();
    std::vector<std::uint8_t> bytes;
    // Empty options mean no DexDrive comments and a default seed. A failed header build is the
    // only path that returns empty.
    if (!cardformat::BuildContainerHeader(container, card.wholeImage(), {}, bytes)) {
        return std::nullopt;
    }
    bytes.insert(bytes.end(), card.image.begin(), card.image.end());
    // Reading the bytes back under the container's first listed extension gives the CardFile the
    // facts ReadCardFile derives, as for an opened file.
    const std::string_view extension = cardformat::RowOf(container).extensions.front();
    auto read = cardformat::ReadCardFile(bytes, extension);
    // A header of the container's own and a formatted image always read back as a card.
    return std::get<cardformat::CardFile>(std::move(read));
}

ExportResult WriteSaveFile(const cardformat::SaveData& save, cardformat::SaveFormat format,
                           const fs::path& target) {
    // A raw save's name is read back from its file name, so a target that would read back as
    // another name is refused before anything is written.
    if (format == cardformat::SaveFormat::Raw &&
        cardformat::saveNameFromFileName(NameText(target)) != save.name()) {
        return RawNameMismatch{};
    }
    const std::optional<std::vector<std::uint8_t>> bytes = cardformat::writeSaveFile(save, format);
    if (!bytes) {
        // writeSaveFile gives nothing when signing fails, and that is reported as SigningFailed.
        return SigningFailed{};
    }
    // The whole file goes as the first part, and the second part is empty.
    return WriteOutputFile(target, *bytes, {});
}

bool ExportNote::written() const {
    const auto* write = std::get_if<WriteResult>(&what);
    // Only a WriteResult whose outcome is Written counts; every refusal and every other write
    // outcome does not.
    return write != nullptr && write->outcome == WriteOutcome::Written;
}

namespace {

// Takes the save at `slot` out and writes it under the name `nameFor` gives it, unless that
// name clashes with the card's own or with one of `written`.
template <typename NameFor>
ExportNote ExportOne(const cardformat::CardFile& file, const fs::path& cardPath, int slot,
                     cardformat::SaveFormat format, const std::vector<fs::path>& written,
                     NameFor nameFor) {
    // The note starts as a failed write, and each early return below replaces `what` with its own
    // reason.
    ExportNote note{slot, {}, {}, WriteResult{WriteOutcome::Failed, {}}};
    auto taken = TakeSave(file, slot);
    if (auto* refusal = std::get_if<TakeRefusal>(&taken)) {
        note.what = *refusal;
        return note;
    }
    const cardformat::SaveData& save = std::get<cardformat::SaveData>(taken);
    note.name = save.name();
    std::variant<fs::path, cardformat::UnfitFileName> target = nameFor(save);
    if (auto* unfit = std::get_if<cardformat::UnfitFileName>(&target)) {
        note.what = *unfit;
        return note;
    }
    note.target = std::get<fs::path>(target);
    // The clash check runs before WriteSaveFile, so a name that would overwrite the card or an
    // earlier export is never written.
    if (const std::optional<ExportClash> clash = ClashOf(note.target, cardPath, written)) {
        note.what = *clash;
        return note;
    }
    // Each ExportResult alternative is also one of ExportNote's, so the visit copies whichever it
    // holds.
    std::visit([&note](const auto& result) { note.what = result; },
               WriteSaveFile(save, format, note.target));
    return note;
}

}  // namespace

std::vector<ExportNote> ExportSaves(const cardformat::CardFile& file, const fs::path& cardPath,
                                    const std::vector<int>& slots, cardformat::SaveFormat format,
                                    const fs::path& folder) {
    std::vector<int> chosen = slots;
    // An empty selection means every save that is not deleted, in the order model.saves lists
    // them.
    if (chosen.empty()) {
        for (const cardformat::Save& save : file.card.model.saves) {
            if (!save.deleted) {
                chosen.push_back(save.slot);
            }
        }
    }
    std::vector<ExportNote> notes;
    std::vector<fs::path> written;
    for (const int slot : chosen) {
        notes.push_back(ExportOne(file, cardPath, slot, format, written,
                                  [&](const cardformat::SaveData& save)
                                      -> std::variant<fs::path, cardformat::UnfitFileName> {
                                      auto name = cardformat::saveFileName(save, format);
                                      if (auto* unfit =
                                              std::get_if<cardformat::UnfitFileName>(&name)) {
                                          return *unfit;
                                      }
                                      return folder / PathFromUtf8(std::get<std::string>(name));
                                  }));
        // Only files actually written join `written`. Example: if two saves get the same file
        // name, the first is written and the second gets WrittenBefore, but if the first was
        // refused, the second may still be written.
        if (notes.back().written()) {
            written.push_back(notes.back().target);
        }
    }
    return notes;
}

ExportNote ExportSaveAs(const cardformat::CardFile& file, const fs::path& cardPath, int slot,
                        cardformat::SaveFormat format, const fs::path& target) {
    // No earlier writes are passed, so only a clash with the card's own file can stop this export.
    return ExportOne(file, cardPath, slot, format, {},
                     [&target](const cardformat::SaveData&)
                         -> std::variant<fs::path, cardformat::UnfitFileName> { return target; });
}

std::optional<cardformat::SaveFormat> SaveFormatNamedBy(const fs::path& name) {
    const std::string extension = AsciiExtension(name);
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        // Rows with an empty extension are skipped, so a name that has no extension matches none
        // of them.
        if (!row.extension.empty() && SameIgnoringCase(extension, row.extension)) {
            return row.format;
        }
    }
    return std::nullopt;
}

}  // namespace core
