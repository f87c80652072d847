#pragma once

// Saves moved in and out of card files, alike for cardconv and both viewers: what a file given
// where a save is expected brings, a save taken out of a card file, the files saves are exported
// to, a new card for a name that holds none yet, and the import of what files bring into a card.
// Every file is read whole by content and written through the one safe write.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/card_edit.h"
#include "cardformat/card_file.h"
#include "cardformat/save_file.h"
#include "cardformat/save_file_name.h"
#include "core/io_result.h"
#include "core/save_card.h"

namespace core {

// A save whose blocks its card's file cuts short: the zeros that complete the card are not its.
struct SaveCutShort {};

// Why a save is not taken out of a card file.
using TakeRefusal = std::variant<cardformat::ExportRefusal, SaveCutShort>;

// The save that begins at `slot` (1-15) of the card of `file`, in use or deleted, as exportSave
// takes it; refused too where a FileProblem of `file` says it cuts one of the save's blocks
// short, or the directory.
std::variant<cardformat::SaveData, TakeRefusal> TakeSave(const cardformat::CardFile& file,
                                                         int slot);

// A save a file brought.
struct SourcedSave {
    cardformat::SaveData save;
    std::optional<int> slot;  // where it begins on the card it came from; none from a save file
};

// A save in use on a card given as a source that could not be taken out.
struct SaveLeftOut {
    int slot;
    TakeRefusal why;
};

// What a file given where a save is expected brings: every save in use on a card, in slot order,
// or a save file's one save.
struct SaveSource {
    std::optional<cardformat::Container> container;  // set for a card file
    std::optional<cardformat::SaveFormat> format;    // set for a save file
    std::vector<SourcedSave> saves;
    std::vector<SaveLeftOut> leftOut;
    // Set for a .psv whose signature is not Valid: a fact to warn of; its save is brought all
    // the same.
    std::optional<cardformat::VmpSignatureStatus> psvSignature;
};

// Why a file brings no save: it could not be read, or it is neither a card nor a save file (the
// save file's refusal says which; a card file that is no card is not told apart from it).
using SourceRefusal = std::variant<ReadResult, cardformat::SaveFileRefusal>;

// What the bytes of a file named `name` (its folder aside) bring: a card file first, then a save
// file, whose name names a raw save and breaks ties between formats.
std::variant<SaveSource, cardformat::SaveFileRefusal> SaveSourceOf(
    cardformat::ByteView file, const std::filesystem::path& name);

// The same of the file at `path`, read whole into `buffer` (reused from file to file).
std::variant<SaveSource, SourceRefusal> ReadSaveSource(const std::filesystem::path& path,
                                                       std::vector<std::uint8_t>& buffer);

// What became of a save a file brought: the card now holds it.
struct SaveImported {
    int slot;  // where it begins on the card
    // Saves in use of the same name that were deleted first (with ImportOptions::replace).
    std::vector<int> replaced;
    // Deleted saves it took a block of, removed whole; those replaced are not among them.
    std::vector<cardformat::RemovedSave> removed;
};

// One line of an import's report, about a save a file brought or about the file.
struct ImportNote {
    std::filesystem::path source;
    std::optional<int> sourceSlot;  // the save's slot, on a card given as a source
    std::string name;               // the save's name, where the note is about a save
    std::variant<SaveImported,
                 cardformat::EditRefusal,         // the card did not take the save
                 TakeRefusal,                     // a card source's save not taken out
                 SourceRefusal,                   // the file brought nothing
                 cardformat::VmpSignatureStatus>  // a .psv's, not Valid: a warning
        what;

    // Whether the note says something was not done (not an import, not a warning).
    bool refusal() const;
};

// A card and the saves files brought to it, one at a time.
struct ImportRun {
    cardformat::Card card;
    std::vector<ImportNote> notes;
    int imported = 0;

    bool anyRefused() const;
};

// Adds each save `source` brings to the run's card, in order, as importSave places it; a save
// the card refuses leaves it as it was, and the run goes on with the next. `name` is the
// source's, for the notes.
void ImportSource(ImportRun& run, const std::filesystem::path& name, const SaveSource& source,
                  cardformat::ImportOptions options);

// Reads each file and imports what it brings, in order; a file that brings nothing is noted and
// passed over. `buffer` is reused from file to file.
void ImportFiles(ImportRun& run, const std::vector<std::filesystem::path>& files,
                 cardformat::ImportOptions options, std::vector<std::uint8_t>& buffer);

// The container a file of that name is in by its last extension, in any case, as the container
// rows list them: what a card that does not exist yet is created in; nullptr for none.
const cardformat::ContainerRow* ContainerNamedBy(const std::filesystem::path& name);

// A formatted card as a new file of `container` holds it, facts and all (a .vmp signed under the
// zero seed); empty only when the crypto library fails.
std::optional<cardformat::CardFile> NewCardFile(cardformat::Container container);

// A raw save written under a name that would read back as another save's, or as none.
struct RawNameMismatch {};
using ExportResult = std::variant<WriteResult, SigningFailed, RawNameMismatch>;

// Writes the file of `save` in `format` as `target`, through the one safe write; a .psv is
// signed under cardformat::kPsvSeed. A raw file's own name must give back the save's name.
ExportResult WriteSaveFile(const cardformat::SaveData& save, cardformat::SaveFormat format,
                           const std::filesystem::path& target);

// Why an export's file was not written over the name it was given.
enum class ExportClash {
    IsCard,        // the name is the card's own file's
    WrittenBefore  // another save of the same export was written under it
};

// What became of one save exported: the file written, or why not.
struct ExportNote {
    int slot;
    std::string name;  // the save's, once taken out
    std::filesystem::path target;
    std::variant<WriteResult, TakeRefusal, cardformat::UnfitFileName, ExportClash, SigningFailed,
                 RawNameMismatch>
        what;

    bool written() const;
};

// Exports the saves that begin at `slots` of the card of `file` (at `cardPath`), or every save in
// use when `slots` is empty, each into `folder` under the name saveFileName gives it. No file
// is written over the card's own, nor over another of the same export.
std::vector<ExportNote> ExportSaves(const cardformat::CardFile& file,
                                    const std::filesystem::path& cardPath,
                                    const std::vector<int>& slots, cardformat::SaveFormat format,
                                    const std::filesystem::path& folder);

// Exports the save that begins at `slot` as `target`, the name a person chose.
ExportNote ExportSaveAs(const cardformat::CardFile& file, const std::filesystem::path& cardPath,
                        int slot, cardformat::SaveFormat format,
                        const std::filesystem::path& target);

// The save format a file name asks for by its extension, in any case (".PSV"); none for a name
// without one of theirs.
std::optional<cardformat::SaveFormat> SaveFormatNamedBy(const std::filesystem::path& name);

}  // namespace core
