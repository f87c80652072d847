// The card open in a viewer, without a window: its history of edits and their names, whether it
// differs from its file, what its file's facts say before and after a save, the imports and
// exports a window asks of it, and what the window offers and says of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/card.h"
#include "cardformat/container.h"
#include "cardformat/save_file.h"
#include "core/describe.h"
#include "test_card.h"
#include "test_save.h"
#include "test_support.h"
#include "viewer/card_document.h"
#include "viewer/edit_texts.h"

namespace {

namespace fs = std::filesystem;
using cardformat::FileProblem;
using testsupport::Bytes;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using viewer::CardDocument;

// Opens the file as a document. If it does not open, the failure is recorded without stopping the
// test, and a document over an empty CardFile at the same path comes back, so the checks that
// follow fail instead of crashing.
CardDocument Open(const fs::path& path) {
    CardDocument::Opened opened = CardDocument::open(path);
    if (!std::holds_alternative<CardDocument>(opened)) {
        ADD_FAILURE() << path << " did not open";
        return CardDocument(cardformat::CardFile{}, path);
    }
    return std::get<CardDocument>(std::move(opened));
}

// Writes a fresh copy of a sample into the temporary directory under the name given and returns
// its path, so every edit and save touches the copy and never the sample.
fs::path CopyOf(const TempDir& dir, const char* sample, const char* as) {
    WriteFile(dir / as, ReadFile(testsupport::SamplesDir() / sample));
    return dir / as;
}

// Collects, in the order shown().problems lists them, the slots of the CutShort problems that name
// a slot; problems of any other kind, and cut problems with no slot, are skipped.
std::vector<int> CutSlots(const CardDocument& document) {
    std::vector<int> slots;
    for (const FileProblem& problem : document.shown().problems) {
        if (problem.kind == FileProblem::Kind::CutShort && problem.slot) {
            slots.push_back(*problem.slot);
        }
    }
    return slots;
}

// Follows one history through delete, restore, undo, redo, a new edit and a save, checking
// modified() against what the file holds at each step.
TEST(CardDocument, UndoesAndRedoesEveryEditAndKnowsWhatItsFileHolds) {
    TempDir dir;
    const fs::path path = CopyOf(dir, "m1.mcd", "card.mcd");
    CardDocument document = Open(path);
    const cardformat::Card read = document.card();
    EXPECT_FALSE(document.modified());
    EXPECT_FALSE(document.canUndo());

    // Both deletions land as one step, and a step over several saves is named by their count.
    EXPECT_EQ(document.deleteSaves({2, 14}).done, 2);
    const cardformat::Card twoDeleted = document.card();
    EXPECT_TRUE(document.modified());
    EXPECT_EQ(document.undoName(), "Delete 2 saves");
    EXPECT_EQ(document.restoreSaves({2}).done, 1);
    // A step over a single save is named by that save's file name instead of a count.
    EXPECT_EQ(document.undoName(), "Restore BASLUS-00603-DASH00");

    // The first undo takes back only the restore, leaving the card as the two deletions made it,
    // and that restore becomes the redo.
    document.undo();
    EXPECT_EQ(document.card().image, twoDeleted.image);
    EXPECT_EQ(document.redoName(), "Restore BASLUS-00603-DASH00");
    document.undo();
    EXPECT_EQ(document.card().image, read.image);
    // modified() follows the card against the file's contents, not the length of the history: two
    // undos bring back the image read, so it is false again.
    EXPECT_FALSE(document.modified()) << "back where the file is";
    EXPECT_FALSE(document.canUndo());
    document.redo();
    EXPECT_EQ(document.card().image, twoDeleted.image);

    // A new edit takes the place of what Redo would have made.
    EXPECT_EQ(document.deleteSaves({1}).done, 1);
    EXPECT_FALSE(document.canRedo());
    EXPECT_EQ(ReadFile(path), read.image) << "nothing is written before Save";

    // An empty description means the save went through; after it, the card written becomes what
    // the file holds.
    EXPECT_EQ(core::Describe(document.save()), "");
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(ReadFile(path), document.card().image);
    document.undo();
    // Undo now leads away from what was saved, so the document counts as modified even though this
    // card was once the file's.
    EXPECT_TRUE(document.modified()) << "the file holds the card of the step after";
    document.redo();
    EXPECT_FALSE(document.modified());
}

// A refusal leaves the card and the history as they were; a card whose directory has problems
// takes no edit at all.
TEST(CardDocument, RefusesWithoutAStepAndBlocksADamagedDirectory) {
    TempDir dir;
    CardDocument document = Open(CopyOf(dir, "m1.mcd", "card.mcd"));
    // Slot 7 is refused with NoSave; each refusal is paired with its slot, and with nothing done
    // no step enters the history.
    const viewer::EditReport none = document.deleteSaves({7, 15});
    EXPECT_EQ(none.done, 0);
    ASSERT_EQ(none.refused.size(), 2u);
    EXPECT_EQ(none.refused[0].first, 7);
    EXPECT_EQ(none.refused[0].second.kind, cardformat::EditRefusal::Kind::NoSave);
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.modified());

    testsupport::TestCard damaged;
    damaged.addSave({2}, "BASLUS-00001", {'A'});
    // Flipping one bit of directory frame 5 leaves its checksum byte at 0x7F, the XOR of the other
    // 127 bytes, no longer matching, so the directory has a problem.
    damaged.directoryFrame(5)[0x20] ^= 0x01;
    WriteFile(dir / "damaged.mcd", damaged.bytes());
    CardDocument broken = Open(dir / "damaged.mcd");
    // writeSaveFile gives an optional; it is dereferenced here on the assumption that writing an
    // .mcs succeeds.
    WriteFile(dir / "save.mcs", *cardformat::writeSaveFile(testsupport::MakeSave("BASLUS-2", 1),
                                                           cardformat::SaveFormat::Mcs));
    const viewer::ImportReport imported = broken.importFiles({dir / "save.mcs"});
    // A blocked import stops before any file is looked at, so there are no notes, only the reason.
    ASSERT_TRUE(imported.blocked);
    EXPECT_EQ(imported.blocked->kind, cardformat::EditRefusal::Kind::DirectoryProblems);
    EXPECT_TRUE(imported.notes.empty());
    // Deletion is blocked the same way, and nothing was added to the history by either attempt.
    EXPECT_TRUE(broken.deleteSaves({2}).blocked);
    EXPECT_FALSE(broken.canUndo());
}

// A DexDrive file that ends inside a save's blocks: the problems of the blocks an import fills
// go, the others stay until a save writes the card whole.
TEST(CardDocument, KeepsTheFilesProblemsTrueBeforeAndAfterASave) {
    testsupport::TestCard image;
    image.addSave({1}, "BASLUS-00001A", {'A'});
    image.addSave({2}, "BASLUS-00002B", {'B'}).deleteSave({2});
    image.addSave({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "BASLUS-00003C", {'C'});
    Bytes file = testsupport::DexHeaderBytes();
    // The file keeps the DexDrive header, all of block 0 (the directory) and block 1, and just 100
    // bytes of block 2; blocks 3 to 15 are absent.
    file.insert(file.end(), image.bytes().begin(), image.bytes().begin() + 2 * 8192 + 100);
    TempDir dir;
    const fs::path path = dir / "cut.gme";
    WriteFile(path, file);
    CardDocument document = Open(path);
    // Slot 1 is whole, slot 2 holds 100 of its 8192 bytes and slots 3 to 15 hold none, so every
    // slot from 2 on is cut short.
    std::vector<int> cut{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(CutSlots(document), cut);
    // A save lying in cut blocks cannot be taken out, while slot 1's save, read whole, can.
    EXPECT_TRUE(std::holds_alternative<core::TakeRefusal>(document.takeSave(3)));
    EXPECT_TRUE(std::holds_alternative<cardformat::SaveData>(document.takeSave(1)));

    // The only block to be had is the deleted save's in slot 2.
    const cardformat::SaveData save = testsupport::MakeSave("BASLUS-00004D", 1, 4);
    // Slot 1 is in use and slots 3 to 15 belong to the thirteen-block save, so the one-block save
    // goes into slot 2, whose bytes the import now writes in full.
    EXPECT_EQ(document.importSaves({{save, 6}}, "other.mcd").imported, 1);
    cut.erase(cut.begin());
    // Only slot 2 leaves the cut list; slots 3 to 15 still hold nothing read from the file.
    EXPECT_EQ(CutSlots(document), cut);
    EXPECT_TRUE(std::holds_alternative<cardformat::SaveData>(document.takeSave(2)));
    document.undo();
    // Undoing the import brings slot 2's cut problem back.
    EXPECT_EQ(CutSlots(document).front(), 2);
    document.redo();

    // A save writes the whole card, so every cut problem goes and the file grows to the header
    // plus a full card image.
    EXPECT_EQ(core::Describe(document.save()), "");
    EXPECT_TRUE(document.shown().problems.empty());
    EXPECT_FALSE(document.shown().shortfall);
    EXPECT_EQ(ReadFile(path).size(), cardformat::kDexHeaderSize + cardformat::kCardImageSize);
}

// A .vmp whose signature does not match stays so until a save signs it anew under its seed;
// Save As makes the document that of the file written, in its container.
TEST(CardDocument, SignsAnewOnSaveAndFollowsSaveAs) {
    TempDir dir;
    const fs::path path = CopyOf(dir, "suikoden-2.psp-signature.vmp", "card.vmp");
    Bytes bytes = ReadFile(path);
    // One bit flipped in the body of the file breaks its signature, which then is the single
    // problem shown.
    bytes[0x80 + 20000] ^= 0x01;
    WriteFile(path, bytes);
    CardDocument document = Open(path);
    const cardformat::VmpSeed seed = document.shown().vmpSeed;
    ASSERT_EQ(document.shown().problems.size(), 1u);
    EXPECT_EQ(document.deleteSaves({3}).done, 1);
    // shown() describes the file, not the card in memory, so an edit before a save leaves the
    // signature problem in place.
    EXPECT_EQ(document.shown().problems.size(), 1u) << "the file is as it was";

    // The save signs the card again with the seed read from the file, and reading the file back
    // finds the signature valid under that same seed.
    EXPECT_EQ(core::Describe(document.save()), "");
    EXPECT_TRUE(document.shown().problems.empty());
    auto reread = cardformat::ReadCardFile(ReadFile(path), ".vmp");
    EXPECT_EQ(std::get<cardformat::CardFile>(reread).signature,
              cardformat::VmpSignatureStatus::Valid);
    EXPECT_EQ(std::get<cardformat::CardFile>(reread).vmpSeed, seed);

    EXPECT_EQ(document.deleteSaves({5}).done, 1);
    // Save As to a .gme writes in the DexDrive container, and the document moves over to that file
    // and counts as unmodified.
    EXPECT_EQ(core::Describe(document.saveAs(dir / "copy.gme")), "");
    EXPECT_EQ(document.path(), dir / "copy.gme");
    EXPECT_EQ(document.shown().located.container, cardformat::Container::DexDrive);
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(
        std::get<cardformat::CardFile>(cardformat::ReadCardFile(ReadFile(dir / "copy.gme"), ".gme"))
            .card.image,
        document.card().image);

    // An extension that names no format is refused, and the document stays with the .gme it had.
    const std::string unnamed = core::Describe(document.saveAs(dir / "copy.txt"));
    EXPECT_EQ(unnamed, core::DescribeNoFormatNamed());
    EXPECT_EQ(document.path(), dir / "copy.gme");
}

// A card read from a reader has no file: it stays unsaved whatever is undone, Save writes
// nothing, and Save As gives it its file.
TEST(CardDocument, HoldsACardWithoutAFileUntilSavedAs) {
    TempDir dir;
    const Bytes read = ReadFile(testsupport::SamplesDir() / "m1.mcd");
    // A document made from a bare image has no file and counts as modified from the start, with no
    // file problems to show.
    CardDocument document = CardDocument::unsaved(cardformat::makeCard(read));
    EXPECT_FALSE(document.hasFile());
    EXPECT_TRUE(document.modified());
    EXPECT_TRUE(document.shown().problems.empty());
    // Save has no file to write to, so it gives the description of a missing format and writes
    // nothing, as the empty directory confirms below.
    EXPECT_EQ(core::Describe(document.save()), core::DescribeNoFormatNamed());
    EXPECT_EQ(document.deleteSaves({1}).done, 1);
    // Undo returns to the card as read, which is still modified because no file holds it.
    document.undo();
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.modified()) << "no file holds the card read";
    EXPECT_TRUE(fs::is_empty(dir.path()));

    EXPECT_EQ(core::Describe(document.saveAs(dir / "card.gme")), "");
    EXPECT_TRUE(document.hasFile());
    EXPECT_FALSE(document.modified());
    EXPECT_EQ(document.shown().located.container, cardformat::Container::DexDrive);
    // The .gme written is exactly the DexDrive header followed by the image read.
    EXPECT_EQ(ReadFile(dir / "card.gme"), testsupport::Concat(testsupport::DexHeaderBytes(), read));
}

TEST(CardDocument, ImportsFilesAndCardsAndExportsWhatItShows) {
    TempDir dir;
    CardDocument document =
        Open(CopyOf(dir, "castlevania-symphony-of-the-night.1782.gme", "c.gme"));
    const fs::path street = CopyOf(dir, "street-fighter-ex2-plus.17782.mcr", "street.mcr");
    WriteFile(dir / "notes.txt", Bytes(40, 'x'));
    // The notes come one per save or file, in the order given: street.mcr's one save, the text
    // file, then m1.mcd's ten saves.
    const viewer::ImportReport report =
        document.importFiles({street, dir / "notes.txt", CopyOf(dir, "m1.mcd", "m1.mcd")});
    // Twelve free blocks: one for street.mcr's save, then m1.mcd's in slot order, but for the
    // three-block save of slot 11 when only two are left.
    EXPECT_EQ(report.imported, 10);
    EXPECT_EQ(document.undoName(), "Import 10 saves");
    ASSERT_EQ(report.notes.size(), 12u);
    // A note keeps the file it came from and the slot the save had there; the one from street.mcr
    // went into slot 3.
    EXPECT_EQ(report.notes[0].source, street);
    EXPECT_EQ(report.notes[0].sourceSlot, 1);
    EXPECT_EQ(std::get<core::SaveImported>(report.notes[0].what).slot, 3);
    EXPECT_EQ(core::Describe(report.notes[1], core::Audience::Window),
              "neither a card nor a save file (40 bytes, no card image and no save's blocks of "
              "8192 bytes)");
    // Notes 2 to 9 took nine blocks, leaving two of the eleven; slot 11's three-block save is
    // refused, and the last save takes one block, leaving the single free block checked below.
    EXPECT_EQ(report.notes[10].sourceSlot, 11);
    EXPECT_EQ(core::Describe(report.notes[10], core::Audience::Window),
              "not imported: the save needs 3 blocks, and the card has 2 free blocks");
    EXPECT_EQ(document.card().model.freeBlocks, 1);

    fs::create_directory(dir / "out");
    const std::vector<core::ExportNote> notes =
        document.exportSaves({3, 4}, cardformat::SaveFormat::Psx, dir / "out");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(notes[0].written());
    EXPECT_EQ(notes[0].target, dir / "out" / "BASLUS-01105SYSTEM.psx");
    EXPECT_EQ(notes[1].target, dir / "out" / "BISLPS-00093.psx");

    const core::ExportNote raw =
        document.exportSaveAs(3, cardformat::SaveFormat::Raw, dir / "out" / "street");
    EXPECT_TRUE(std::holds_alternative<core::RawNameMismatch>(raw.what));
    EXPECT_EQ(core::Describe(raw, core::Audience::Window),
              "not written: a raw save's file must be named after its save, BASLUS-01105SYSTEM, "
              "or it reads back as another save");
    EXPECT_FALSE(fs::exists(dir / "out" / "street"));
    // Exporting over the card's own file is refused as a clash with the card.
    const core::ExportNote card =
        document.exportSaveAs(3, cardformat::SaveFormat::Mcs, document.path());
    EXPECT_EQ(std::get<core::ExportClash>(card.what), core::ExportClash::IsCard);
}

TEST(ViewerEdits, OfferEachEditForTheSavesItApplies) {
    TempDir dir;
    CardDocument document = Open(CopyOf(dir, "m1.mcd", "card.mcd"));
    // After deleting slot 3, slot 1 is in use, slot 3 holds a deleted save and slot 15 is free,
    // which the cases below depend on.
    ASSERT_EQ(document.deleteSaves({3}).done, 1);
    const cardformat::CardModel& model = document.card().model;
    ASSERT_TRUE(model.slot(1).save && model.slot(15).save == std::nullopt);
    const struct {
        std::vector<int> slots;
        bool inUse, deleted;
        std::vector<int> toDelete, toRestore;
    } cases[] = {
        {{}, false, false, {}, {}},
        {{1}, true, false, {1}, {}},
        {{3}, false, true, {}, {3}},
        {{3, 1}, true, true, {1}, {3}},
        // A free slot, and numbers that are no slot's, stand for nothing.
        {{15, 0, 16, -1}, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        // KindsOf says whether the selection holds a save in use, a deleted save, or both;
        // SlotsFor keeps just the slots a given edit applies to, in the order selected.
        const viewer::SelectedKinds kinds = viewer::KindsOf(model, c.slots);
        EXPECT_EQ(kinds.inUse, c.inUse) << testing::PrintToString(c.slots);
        EXPECT_EQ(kinds.deleted, c.deleted) << testing::PrintToString(c.slots);
        EXPECT_EQ(viewer::SlotsFor(core::Edit::Delete, model, c.slots), c.toDelete);
        EXPECT_EQ(viewer::SlotsFor(core::Edit::Restore, model, c.slots), c.toRestore);
    }

    // The undo text appends the step's name to the menu text, and with no name the menu text
    // stands alone.
    EXPECT_EQ(viewer::UndoText(document.undoName()), "&Undo " + document.undoName());
    EXPECT_EQ(viewer::UndoText(""), "&Undo");
    // An ampersand in a step's name is doubled, so the menu shows it rather than taking it as a
    // shortcut mark.
    EXPECT_EQ(viewer::RedoText("Delete R&D"), "&Redo Delete R&&D");

    using viewer::DropMeaning;
    // With a first argument of false, only a single dropped file means Open; with true, any number
    // above zero means Import, and zero means nothing.
    EXPECT_EQ(viewer::MeaningOfDrop(false, 1), DropMeaning::Open);
    EXPECT_EQ(viewer::MeaningOfDrop(false, 2), DropMeaning::Nothing);
    EXPECT_EQ(viewer::MeaningOfDrop(true, 1), DropMeaning::Import);
    EXPECT_EQ(viewer::MeaningOfDrop(true, 3), DropMeaning::Import);
    EXPECT_EQ(viewer::MeaningOfDrop(true, 0), DropMeaning::Nothing);
}

TEST(ViewerEdits, SayWhatWasNotDoneALineEachNamingItsFile) {
    TempDir dir;
    CardDocument document =
        Open(CopyOf(dir, "castlevania-symphony-of-the-night.1782.gme", "c.gme"));
    const fs::path street = CopyOf(dir, "street-fighter-ex2-plus.17782.mcr", "street.mcr");
    const fs::path m1 = CopyOf(dir, "m1.mcd", "m1.mcd");
    WriteFile(dir / "notes.txt", Bytes(40, 'x'));
    // The same import as above: twelve notes, of which only the text file and m1.mcd's slot 11
    // were not done.
    const viewer::ImportReport imported = document.importFiles({street, dir / "notes.txt", m1});
    ASSERT_EQ(imported.notes.size(), 12u);
    // Only notes that were not done become lines, each led by the display path of its file; a note
    // from a card also names the slot in its source.
    const std::vector<std::string> lines = viewer::ImportLines(imported);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], core::PathToDisplay(dir / "notes.txt") + ": " +
                            core::Describe(imported.notes[1], core::Audience::Window));
    EXPECT_EQ(lines[1], core::PathToDisplay(m1) +
                            ": slot 11: not imported: the save needs 3 "
                            "blocks, and the card has 2 free blocks");
    // The message puts the card's name first, then each line on its own line; with no lines there
    // is no message at all.
    EXPECT_EQ(viewer::CardMessage(viewer::CardName(document, ""), lines),
              core::PathToDisplay(document.path()) + "\n" + lines[0] + "\n" + lines[1]);
    EXPECT_EQ(viewer::CardMessage(viewer::CardName(document, ""), {}), std::nullopt);

    int free = 1;
    // Finds the lowest slot that starts no save; one block is left free after the import, so the
    // scan stops inside the card.
    while (document.card().model.slot(free).save) {
        ++free;
    }
    const viewer::EditReport refused = document.deleteSaves({free});
    ASSERT_EQ(refused.refused.size(), 1u);
    // Each refusal becomes one line, described for the window in terms of the edit refused.
    EXPECT_EQ(viewer::EditLines(refused, core::Edit::Delete),
              std::vector<std::string>{core::Describe(refused.refused[0].second, core::Edit::Delete,
                                                      core::Audience::Window)});

    // A slot that holds no save is the card's fault; a file not written, the file's.
    fs::create_directory(dir / "out");
    std::vector<core::ExportNote> notes =
        document.exportSaves({3, free}, cardformat::SaveFormat::Mcs, dir / "out");
    // Of the three exports only slot 3's .mcs is written: the free slot has no save, and the raw
    // one is refused for its name.
    notes.push_back(document.exportSaveAs(3, cardformat::SaveFormat::Raw, dir / "out" / "x"));
    EXPECT_EQ(viewer::WrittenCount(notes), 1);
    const std::vector<std::string> exported =
        viewer::ExportLines(notes, viewer::CardName(document, ""));
    ASSERT_EQ(exported.size(), 2u);
    // The slot with no save is reported under the card's path, the refusal to write under the
    // target file's path.
    EXPECT_EQ(exported[0], core::PathToDisplay(document.path()) + ": slot " + std::to_string(free) +
                               ": no save begins in this slot");
    EXPECT_EQ(exported[1], core::PathToDisplay(dir / "out" / "x") + ": " +
                               core::Describe(notes[2], core::Audience::Window));
}

}  // namespace
