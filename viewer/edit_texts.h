#pragma once

// What a viewer window offers of the edits and what it says of them, whatever draws it: which
// edits the selected saves allow, the words of Undo and Redo, the lines of a message after an
// import, a delete or restore, or an export, and what a drop of files means.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/card_model.h"
#include "core/describe.h"
#include "core/save_transfer.h"
#include "viewer/card_document.h"

namespace viewer {

// What the saves that begin at `slots` are: any in use (Delete offered), any deleted (Restore
// offered); Export is offered for either.
struct SelectedKinds {
    bool inUse = false;
    bool deleted = false;
};
SelectedKinds KindsOf(const cardformat::CardModel& model, const std::vector<int>& slots);
// Those of `slots` that `edit` applies to: the saves in use for Delete, the deleted ones for
// Restore, in the order given.
std::vector<int> SlotsFor(core::Edit edit, const cardformat::CardModel& model,
                          const std::vector<int>& slots);

// The menu's "&Undo Delete BASLUS-00067DRAX00" for an edit's name, "&Undo" for none; an "&" in
// the name is doubled, so that it shows as itself.
std::string UndoText(std::string_view name);
std::string RedoText(std::string_view name);

// The lines of a message, one for each thing not done or to be known, in order; none when all
// went well.
std::vector<std::string> ImportLines(const ImportReport& report);
std::vector<std::string> EditLines(const EditReport& report, core::Edit edit);
// How the messages name the card of `document`: its file's path, or for a card read from a
// reader and not saved yet, "the card read from the DexDrive" (`readFrom`, the reader's name).
std::string CardName(const CardDocument& document, std::string_view readFrom);

// Each line names the file it concerns: the one not written, or else the card (`cardName`).
std::vector<std::string> ExportLines(const std::vector<core::ExportNote>& notes,
                                     std::string_view cardName);
// The message after an export: those lines, each on a line of its own; none without a line.
std::optional<std::string> ExportMessage(const std::vector<core::ExportNote>& notes,
                                         std::string_view cardName);
int WrittenCount(const std::vector<core::ExportNote>& notes);

// The file name an export of the save that begins at `slot` proposes, NAME.mcs (empty where the
// save's name makes none), or why the save cannot be taken out.
std::variant<std::string, core::TakeRefusal> ProposedExportName(const CardDocument& document,
                                                                int slot);

// The message of an edit's lines: the card's name (CardName), then each line on a line of its
// own; none without a line.
std::optional<std::string> CardMessage(std::string_view cardName,
                                       const std::vector<std::string>& lines);

// What files dropped on the window do: with a card shown, their saves (and the saves in use of
// the cards among them) are imported; without one, a single file is opened as the card to show.
enum class DropMeaning { Nothing, Open, Import };
DropMeaning MeaningOfDrop(bool cardShown, std::size_t files);

}  // namespace viewer
