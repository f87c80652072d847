#pragma once

// Edits of a card, as the console makes them: format, import a save, delete one, restore one;
// and export, which takes a save out and leaves the card as it is. Each edit takes a card value
// and gives a new one, or a refusal saying why it is not made; none touches a file, and a
// DexDrive file's comments travel with the card (Card::dexComments).
//
// An edit never adds a directory problem to a card: it refuses a card that has one already,
// so that nothing is written over blocks whose owner is in doubt.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/card.h"
#include "cardformat/save_data.h"

namespace cardformat {

// Whether a problem of this kind concerns the directory: where each save's blocks are and what
// they are marked as. Every kind but NoTitleFrame does (the broken-sector list and the header
// frame included): a missing title frame is a matter of the save's own bytes, and real saves
// marked "sc" have none that the model reads.
bool concernsDirectory(ProblemKind kind);

// The model's problems that concern the directory, in its order.
std::vector<Problem> directoryProblems(const CardModel& model);

// A card as a console formats it:
//   frame 0 of block 0: "MC", then zeros, then its checksum
//   frames 1-15: free: 0xA0 at 0x00, 0xFFFF at 0x08, zeros, the checksum
//   frames 16-35: unused broken-sector entries: 0xFFFFFFFF at 0x00, 0xFFFF at 0x08, zeros, the
//                 checksum
//   frames 36-62: zero
//   frame 63: as frame 0
//   blocks 1-15: zero
Card formatCard();

struct ExportRefusal {
    enum class Kind {
        NoSave,         // `slot` begins no save, in use or deleted
        ChainMismatch,  // the save's chain holds `blocks` blocks where its size asks for
                        // `needed` (0, or more than 15 when the size is wrong): broken, or a
                        // deleted save's blocks taken since
        NotASave,       // `why` (BadName or NoTitleFrame): its name or its first block
    };
    Kind kind;
    int slot = 0;
    std::size_t blocks = 0;
    std::uint64_t needed = 0;
    SaveRefusal::Kind why = SaveRefusal::Kind::BadName;

    friend bool operator==(const ExportRefusal&, const ExportRefusal&) = default;
};

// The save that begins at slot 1-15, in use or deleted, following its chain. A deleted save comes
// out as it was, to be written in use.
std::variant<SaveData, ExportRefusal> exportSave(const Card& card, int slot);

struct EditRefusal {
    enum class Kind {
        DirectoryProblems,  // `problems`: the card's, which concern its directory
        StateMismatch,      // `slot`: a later block of a save in use is marked free or deleted,
                            // where the console would write another save (the model does not
                            // count this as a problem, but no edit can be undone on it)
        NoSave,             // `slot` begins no save, in use or deleted
        NotInUse,           // delete: the save at `slot` is deleted already
        NotDeleted,         // restore: the save at `slot` is in use
        BlocksTaken,        // restore: a block of the deleted save at `slot` was taken since,
                            // so its chain no longer holds what its size asks for
        NameInUse,          // import, restore: the save in use at `slot` has the same name
        NoRoom,             // import: `needed` blocks, of which the card has `available` free or
                            // deleted
    };
    Kind kind;
    int slot = 0;
    std::vector<Problem> problems{};
    std::size_t needed = 0;
    std::size_t available = 0;

    friend bool operator==(const EditRefusal&, const EditRefusal&) = default;
};

// A deleted save that an import took a block of, removed whole.
struct RemovedSave {
    int slot;          // where it began
    std::string name;  // as its directory frame held it

    friend bool operator==(const RemovedSave&, const RemovedSave&) = default;
};

struct Imported {
    Card card;
    int slot;  // where the save begins
    // With `replace`: where the saves in use of the same name began, deleted first.
    std::vector<int> replaced;
    // In slot order; a replaced save whose blocks were taken is among them.
    std::vector<RemovedSave> removed;
};

struct ImportOptions {
    bool replace = false;  // delete a save in use of the same name first, rather than refuse
};

// The card with `save` written in use, as the console writes a save: into the lowest free blocks
// (0xA0), and only when too few are free, into the lowest blocks of deleted saves. A deleted save
// any block of which is taken is removed whole: its other blocks are freed and its comment
// emptied. The save's frames: 0x51 with the size and the name in the first, 0x52 in a middle
// one, 0x53 in the last; at 0x08 the next block's slot minus 1, 0xFFFF in the last; all else
// zero, and the checksums. The comments of its blocks are emptied. Refused: DirectoryProblems,
// StateMismatch, NameInUse (unless `replace`), NoRoom.
std::variant<Imported, EditRefusal> importSave(const Card& card, const SaveData& save,
                                               ImportOptions options = {});

// The card with the save in use that begins at `slot` marked deleted (0x51, 0x52, 0x53 become
// 0xA1, 0xA2, 0xA3, checksums set), nothing else changed. Refused: DirectoryProblems,
// StateMismatch, NoSave, NotInUse.
std::variant<Card, EditRefusal> deleteSave(const Card& card, int slot);

// The reverse of deleteSave for the deleted save that begins at `slot`. Refused:
// DirectoryProblems, StateMismatch, NoSave, NotDeleted, BlocksTaken, NameInUse.
std::variant<Card, EditRefusal> restoreSave(const Card& card, int slot);

}  // namespace cardformat
