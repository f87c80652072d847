#pragma once

// The words that explain to a person what became of a file.

#include <string>

#include "cardformat/card_file.h"
#include "cardformat/card_model.h"
#include "cardformat/conversion_rule.h"
#include "core/file_step.h"
#include "core/io_result.h"
#include "core/output_name.h"
#include "core/save_transfer.h"

namespace core {

// "rejected: ...": why a rule turned a source down.
std::string Describe(const cardformat::Rejection& rejection);
// "not a card file (N bytes; ...)": what was found where each container puts its image, as the
// card viewer says it.
std::string Describe(const cardformat::Unrecognised& unrecognised);
// What a file that holds no card is, in words first, as cardconv says it: "not a memory card: 5
// bytes of text"; "a single save (BASLUS-00958GS2-7, 2 blocks), not a card: ..."; a file of
// other bytes names what it holds where each container puts its image.
std::string DescribeNotACard(const cardformat::Unrecognised& unrecognised);
// "not read: ...".
std::string Describe(const ReadResult& result);
// "not written: ...".
std::string Describe(const WriteResult& result);
// What a source that cut its card image short had lost: "the card image ends after 16384 of its
// 131072 bytes; the blocks of slots 2 and 3 are missing". The empty text when nothing was lost.
std::string Describe(const cardformat::Shortfall& shortfall);
// What is wrong, without the slot it concerns: "the directory frame's checksum is wrong".
std::string Describe(const cardformat::Problem& problem);
std::string Describe(const cardformat::FileProblem& problem, const cardformat::CardFile& file);
// A short name of each kind of problem, for scripts: "directory_checksum".
std::string_view KindName(cardformat::ProblemKind kind);
std::string_view KindName(cardformat::FileProblem::Kind kind);
// "the .vmp signature is wrong" and the like; the empty text for a valid one.
std::string Describe(cardformat::VmpSignatureStatus status);
// "North America", "Europe", "Japan", or the empty text.
std::string_view RegionName(cardformat::Region region);

// Every problem of the card and of its file, in order: the card's own, then the file's.
struct ReportedProblem {
    std::string kind;         // KindName
    std::optional<int> slot;  // 1-15, or none
    std::string text;         // Describe
};
std::vector<ReportedProblem> ProblemsOf(const cardformat::CardFile& file);

// How a message shows the name of a file: as it is, or made safe for a line of a report.
using ShowPath = std::string (*)(const std::filesystem::path& path);

// An output not written, with the facts of its outcome: "not written: it holds a different card
// (10 saves); --force replaces it", "card.vmp is the output of card.gme already".
std::string Describe(const NotWritten& notWritten, ShowPath show = PathToDisplay);

// One of the above for a file that was not converted; the empty text for one that was.
std::string Describe(const FileResult& result, ShowPath show = PathToDisplay);

// "in use" or "deleted".
std::string_view SaveStateName(const cardformat::Save& save);
// What slot 1-15 of a card holds: its save's state in the save's first block, "block 2 of 3 of
// slot 6" in a later one, "free", or "reached by no save".
std::string SlotStateText(const cardformat::CardModel& card, int slot);
// "12 free blocks", "1 free block".
std::string FreeBlocksText(int count);
// "No problems", "1 problem", "3 problems".
std::string HealthText(std::size_t problems);
// The container as a person knows it: "bleem! / raw card image", "DexDrive" and so on.
std::string_view ContainerTitle(cardformat::Container container);
// "not written: the name ends in none of .mcd, ...": a name that says no format to write.
std::string DescribeNoFormatNamed();

// Saves in and out. Where a person can do something about a refusal, the words say how, on the
// command line (an option) or in a window (an action).
enum class Audience { CommandLine, Window };
enum class Edit { Import, Delete, Restore };

// "not a save file (read as .psv): ...": why a file brings no save.
std::string Describe(const cardformat::SaveFileRefusal& refusal);
// A file given where a save is expected that brings none: not read, or neither card nor save.
std::string Describe(const SourceRefusal& refusal);
// "slot 4: no save begins in this slot", "slot 3: the save cannot be taken out: ...".
std::string Describe(const TakeRefusal& refusal, int slot);
// Why an edit was not made: "not imported: the card has 2 free blocks, and the save needs 3".
// `name` is the save's imported, for the words of a name in use.
std::string Describe(const cardformat::EditRefusal& refusal, Edit edit, Audience audience,
                     const std::string& name = {});
// "warning: the .psv signature does not match the file: ...; its save was imported all the
// same".
std::string DescribePsvWarning(cardformat::VmpSignatureStatus status);
// A refusal or a warning of an import, as it follows the name of the file it concerns (and the
// save's slot on a card given as a source); the empty text for a save imported.
std::string Describe(const ImportNote& note, Audience audience);
// "slot 3 (BASLUS-00067DRAX00)": where a save imported went.
std::string DescribeImported(const std::string& name, int slot);
// "slot 2: BASLUS-00067DRAX00 deleted for the save imported under its name".
std::string DescribeReplaced(const std::string& name, int slot);
// "slot 3: BASLUS-00067DRAX00 deleted", "... restored".
std::string DescribeEdited(Edit edit, const std::string& name, int slot);
// "created: a formatted card (dexdrive)".
std::string DescribeCreated(cardformat::Container container);
// "slot 4: the deleted save GT removed: the save imported took a block of it".
std::string DescribeRemoved(const cardformat::RemovedSave& removed);
// Why a save of an export was not written, as it follows the name of the card ("slot 3: ...")
// or, where ExportNote::concernsTarget, of the file it was to be written as; the empty text for
// one written.
std::string Describe(const ExportNote& note, Audience audience);
// Whether the words of an export's note are about its file rather than about the card.
bool ConcernsTarget(const ExportNote& note);
// "not written: a raw save's file must be named after the save, ...".
std::string Describe(const ExportResult& result, const std::string& name);
// What the window names an edit by, for Undo and Redo: "Delete BASLUS-00067DRAX00", "Import 3
// saves".
std::string EditName(Edit edit, const std::vector<std::string>& names);
// "Saved", "Exported 2 saves" and the like, for a status line.
std::string ExportedText(int count);
std::string ImportedText(int count);
// A save format as a person knows it: "MCS save", "54-byte header save", "PS3 save", "Raw save,
// named after it".
std::string_view SaveFormatTitle(cardformat::SaveFormat format);
// "Saved card.mcd", "Saved as card.gme": a status line's word that a card was written.
std::string SavedText(const std::string& fileName, bool as);
// "Save the changes to card.mcd before closing it?".
std::string UnsavedQuestion(const std::string& fileName);
// The viewer's About text: its name and version, the licence, and the Qt it runs on.
std::string AboutViewerText(std::string_view version, std::string_view qtVersion);
// "not created: the name ends in none of ..., which name the container of a new card".
std::string DescribeNoContainerNamed();

}  // namespace core
