#pragma once

// The card open in a viewer, without a window: the file it came from, the card as edited, the
// history of card values with each edit's name for Undo and Redo, whether the card differs from
// what its file holds, the edits (import, delete, restore), the exports, and Save and Save As.
// A window shows shown() and asks the document for every change; the Qt viewer and the Windows
// one share it. What the window does itself: the dialogs that name files and formats (the
// choices in file_filters.h), a question before a modified() card is closed or replaced, the
// title's mark of modified(), the words of every report through core::Describe(...,
// core::Audience::Window), and the drags (save_drag.h). It writes nothing but through the
// document's save(), saveAs() and exports.
//
// The facts of the file (cardformat::CardFile) describe the file on the disk. Once the card is
// edited, a save writes the card whole, and a .vmp signed anew, so that after a save the facts
// are those of the file written; until then the file's problems stay, but for a block the file
// cut short that an import has since filled: that block no longer misses anything.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cardformat/card_edit.h"
#include "cardformat/card_file.h"
#include "core/describe.h"
#include "core/open_card.h"
#include "core/save_card.h"
#include "core/save_transfer.h"

namespace viewer {

// What an import did: a refusal of the whole card (its directory), or a note for every save and
// every file.
struct ImportReport {
    std::optional<cardformat::EditRefusal> blocked;  // the card takes no save at all
    std::vector<core::ImportNote> notes;
    int imported = 0;
};

// What a delete or a restore of several slots did.
struct EditReport {
    std::optional<cardformat::EditRefusal> blocked;                // the card takes no edit at all
    std::vector<std::pair<int, cardformat::EditRefusal>> refused;  // by slot, in order
    int done = 0;
};

class CardDocument {
  public:
    // The card of `file`, as read from `path`.
    CardDocument(cardformat::CardFile file, std::filesystem::path path);

    // A card that comes from no file (a card reader's): it has no path() and stays modified()
    // until saveAs() gives it a file; save() is for a document with a file.
    static CardDocument unsaved(cardformat::Card card);
    bool hasFile() const { return !m_path.empty(); }

    // The document of the card file at `path`, or why there is none.
    using Opened = std::variant<CardDocument, core::ReadResult, cardformat::Unrecognised>;
    static Opened open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return m_path; }
    // The card as it is now, with the facts of its file that hold for it.
    const cardformat::CardFile& shown() const { return m_shown; }
    const cardformat::Card& card() const { return m_shown.card; }

    // Whether the card differs from what was last read or saved.
    bool modified() const { return m_at != m_saved; }

    bool canUndo() const { return m_at > 0; }
    bool canRedo() const { return m_at + 1 < m_history.size(); }
    // The name of the edit Undo would take back, or Redo make again; empty for none.
    std::string undoName() const;
    std::string redoName() const;
    void undo();
    void redo();

    // Each save the files bring, in order (core::ImportFiles); one step of the history when any
    // was imported.
    ImportReport importFiles(const std::vector<std::filesystem::path>& files);
    // The saves another card gave (a drag from another window), named for the notes after
    // `sourceName`.
    ImportReport importSaves(const std::vector<core::SourcedSave>& saves,
                             const std::filesystem::path& sourceName);
    // The saves that begin at `slots`, deleted or restored one after the other; one step when
    // any was.
    EditReport deleteSaves(const std::vector<int>& slots);
    EditReport restoreSaves(const std::vector<int>& slots);

    // Saves taken out of the card as shown; nothing changes.
    std::variant<cardformat::SaveData, core::TakeRefusal> takeSave(int slot) const;
    std::vector<core::ExportNote> exportSaves(const std::vector<int>& slots,
                                              cardformat::SaveFormat format,
                                              const std::filesystem::path& folder) const;
    core::ExportNote exportSaveAs(int slot, cardformat::SaveFormat format,
                                  const std::filesystem::path& target) const;

    // Writes the card back into its own file, in its own container (core::SaveCardBack). A
    // document without a file writes nothing and says that no format was named.
    core::SaveResult save();
    // Writes the card as `target`, in the format its name says (core::SaveCardAs); the document
    // is then that file's.
    core::SaveResult saveAs(const std::filesystem::path& target);

  private:
    struct Step {
        cardformat::Card card;
        std::string name;  // the edit that made it; empty for the card read
    };

    void push(cardformat::Card card, std::string name);
    void show();
    // The document of the file whose header `header` was written in front of the card as
    // `target`.
    void becomeWritten(const std::filesystem::path& target, std::vector<std::uint8_t> header);
    template <typename Change>
    EditReport editSlots(const std::vector<int>& slots, core::Edit kind, Change edit);
    ImportReport finishImport(core::ImportRun run);

    cardformat::CardFile m_file;  // as read or last written, with the card it held
    std::filesystem::path m_path;
    std::vector<Step> m_history;
    std::size_t m_at = 0;     // the step shown
    std::size_t m_saved = 0;  // the step the file holds; past the history when none does
    cardformat::CardFile m_shown;
};

}  // namespace viewer
