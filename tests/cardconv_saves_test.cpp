// cardconv's export, import, delete and restore on real cards and saves: a table of save files in
// every format and every way a file is no save, each with what the command says and does, and the
// cards written back, created or left as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cardformat/card_edit.h"
#include "cardformat/card_file.h"
#include "cardformat/frame.h"
#include "cardformat/mcs_file.h"
#include "cardformat/psv_file.h"
#include "cardformat/save_file.h"
#include "run_cardconv.h"
#include "test_card.h"
#include "test_save.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using cardformat::SaveFormat;
using testsupport::Bytes;
using testsupport::Cardconv;
using testsupport::Outcome;
using testsupport::ReadFile;
using testsupport::ReadSample;
using testsupport::TempDir;
using testsupport::WriteFile;

// A .psv sample; both it and the raw sample below import as the save named kSuikoden.
constexpr const char* kPsv = "BASLUS-009584753322D37.PSV";
// A raw save's file is named by the save itself, so this sample's file name and the imported
// save's name are the same text.
constexpr const char* kRaw = "BASLUS-00958GS2-7";
constexpr const char* kSuikoden = "BASLUS-00958GS2-7";
// Two saves in slots 1 and 2, 13 free blocks.
constexpr const char* kCastlevania = "castlevania-symphony-of-the-night.1782.gme";

// A writable copy of a sample in `dir`: the samples are read-only, and so would a copy be.
fs::path Copy(const TempDir& dir, const char* sample, const std::string& as = {}) {
    // With no `as`, the copy keeps the sample's name; giving one lets a test choose the extension,
    // which decides how the card is read (card.gme as a DexDrive file, for example).
    const fs::path path = dir / (as.empty() ? std::string(sample) : as);
    // The copy is a new file written from the sample's bytes, not a file-system copy, so it does
    // not carry the sample's read-only mode.
    WriteFile(path, ReadSample(sample));
    return path;
}

cardformat::CardFile CardAt(const fs::path& path) {
    // The extension goes to the reader as well as the bytes, since some containers are told apart
    // by name.
    auto read = cardformat::ReadCardFile(ReadFile(path), path.extension().string());
    EXPECT_TRUE(std::holds_alternative<cardformat::CardFile>(read)) << path;
    // When the file is not read as a card, the failure is recorded and a default CardFile is
    // returned, so the calling test can still go on.
    return std::holds_alternative<cardformat::CardFile>(read)
               ? std::get<cardformat::CardFile>(std::move(read))
               : cardformat::CardFile{};
}

cardformat::SaveData SaveOf(const fs::path& card, int slot) {
    // The card is read from disk again on every call, so SaveOf sees whatever earlier commands
    // left in the file.
    auto save = cardformat::exportSave(CardAt(card).card, slot);
    EXPECT_TRUE(std::holds_alternative<cardformat::SaveData>(save)) << card << " slot " << slot;
    // If the export was refused, std::get throws bad_variant_access after the EXPECT has recorded
    // why, and that ends the test.
    return std::get<cardformat::SaveData>(std::move(save));
}

Bytes FileOf(const cardformat::SaveData& save, SaveFormat format) {
    // Gives the bytes a save file of `format` holds, which the tests write to disk and hand to
    // cardconv.
    return *cardformat::writeSaveFile(save, format);
}

// The save in use of that name on the card, or none.
const cardformat::Save* InUse(const cardformat::CardFile& file, const std::string& name) {
    // Deleted saves are skipped, so a deleted save of the same name counts as none; the first
    // match in use is returned.
    for (const cardformat::Save& save : file.card.model.saves) {
        if (!save.deleted && save.fileName == name) {
            return &save;
        }
    }
    return nullptr;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string S(const fs::path& path) {
    return path.string();
}

// One file given to import: `label` names the case in the trace, and `fileName` is the name the
// bytes are written under, whose extension and form steer how the file is read.
struct SaveFileCase {
    std::string label;
    std::string fileName;
    Bytes bytes;
    // The save the card holds afterwards under that name, or empty when the file is refused.
    std::string imported;
    // What standard error says of the file after its name; empty for nothing.
    std::string says;
};

// Every save file format, a whole card, and each way a file is refused.
std::vector<SaveFileCase> SaveFileCases() {
    // The directory lasts only while the cases are built; each case holds bytes, not paths, so
    // nothing needs it afterwards.
    const TempDir dir;
    const fs::path m1 = Copy(dir, "m1.mcd");
    // This one-block save is turned into each save format further down.
    const cardformat::SaveData dash = SaveOf(m1, 2);  // BASLUS-00603-DASH00, 1 block
    const Bytes psv = ReadSample(kPsv);
    const Bytes raw = ReadSample(kRaw);
    // The first four cases import with nothing said on standard error.
    std::vector<SaveFileCase> cases{
        {"psv written by a PS3 tool", kPsv, psv, kSuikoden, ""},
        {"raw named after the save", kRaw, raw, kSuikoden, ""},
        {"raw named after a game's file", "suikoden-2.BASLUS-00958GS2-7.srm", raw, kSuikoden, ""},
        {"a whole card", "street-fighter-ex2-plus.17782.mcr",
         ReadSample("street-fighter-ex2-plus.17782.mcr"), "BASLUS-01105SYSTEM", ""},
    };
    // Each of the six formats is written from the same save and named "dash" plus its extension,
    // so every one of them should import as dash's name.
    for (const SaveFormat format : {SaveFormat::Mcs, SaveFormat::Ps1, SaveFormat::Psx,
                                    SaveFormat::Mcb, SaveFormat::Mcx, SaveFormat::Pda}) {
        // The extension comes from the format's row, so the file name and the format always agree.
        const std::string extension(cardformat::saveFormatRow(format).extension);
        cases.push_back({extension, "dash" + extension, FileOf(dash, format), dash.name(), ""});
    }
    // One bit of the .psv is flipped, so its signature no longer matches; the save still imports
    // and exits 0, and only a warning is printed.
    Bytes changed = psv;
    changed[0x84 + 100] ^= 0x01;
    cases.push_back({"psv whose signature does not verify", "changed.psv", changed, kSuikoden,
                     "warning: the .psv signature does not match the file: a PS3 will refuse "
                     "it; its save was imported all the same"});

    // A one-block .mcs is a 128-byte header and one 8192-byte block, 8320 bytes; dropping the last
    // byte gives the 8319 the message names.
    const Bytes mcs = FileOf(dash, SaveFormat::Mcs);
    cases.push_back({"mcs cut short", "cut.mcs", Bytes(mcs.begin(), mcs.end() - 1), "",
                     "not a save file (read as .mcs): its 8319 bytes are not a 128-byte header "
                     "and whole blocks of 8192 bytes"});
    // Only the header is left, so the file holds 0 blocks.
    cases.push_back({"mcs of no block", "empty-frame.mcs", Bytes(mcs.begin(), mcs.begin() + 128),
                     "",
                     "not a save file (read as .mcs): it holds 0 blocks, where a save has 1 "
                     "to 15"});
    // Clearing the first two bytes takes away the "SC" mark the message looks for.
    Bytes noTitle = raw;
    noTitle[0] = 0;
    noTitle[1] = 0;
    cases.push_back({"raw without its title frame", kRaw, noTitle, "",
                     "not a save file (read as a raw save): its first block does not begin with "
                     "\"SC\" (nor \"sc\")"});
    // 16 blocks is one more than the 15 a save may have.
    Bytes sixteen = testsupport::SaveBlocks(16);
    cases.push_back({"raw of 16 blocks", "BASLUS-00001SIXTEEN", sixteen, "",
                     "not a save file (read as a raw save): it holds 16 blocks, where a save has "
                     "1 to 15"});
    // One byte of the .psv header is overwritten with 2; the message quotes that value and its
    // offset.
    Bytes ps2 = psv;
    ps2[cardformat::kPsvTypeOffset] = 2;
    cases.push_back({"psv header that does not add up", "ps2.psv", ps2, "",
                     "not a save file (read as .psv): its header holds 0x2 at 0x3C, which does "
                     "not add up"});
    // The file is read as raw because of its .srm extension, but its name holds no save's name.
    cases.push_back({"raw whose name gives none", "a-name-far-too-long-for-a-save.srm", raw, "",
                     "not a save file (read as a raw save): a raw save is named by its file, and "
                     "this file's name gives no save's name: rename it after the save (as "
                     "BASLUS-00067DRAX00)"});
    // Slot 1 of the same Castlevania card is exported and imported into a copy of that card, so
    // its name is in use there already.
    cases.push_back({"name in use", "castlevania.mcs",
                     FileOf(SaveOf(Copy(dir, kCastlevania), 1), SaveFormat::Mcs), "",
                     "not imported: the save in slot 1 is named BASLUS-00067DRAX00 already; "
                     "--replace replaces it"});
    // A 15-block save against the 13 free blocks of the Castlevania card.
    cases.push_back({"too large for the card", "big.mcs",
                     FileOf(testsupport::MakeSave("BASLUS-00001BIG", 15), SaveFormat::Mcs), "",
                     "not imported: the save needs 15 blocks, and the card has 13 free blocks"});
    cases.push_back({"neither card nor save", "notes.txt", Bytes(500, 'x'), "",
                     "neither a card nor a save file (500 bytes, no card image and no save's "
                     "blocks of 8192 bytes)"});
    // Zero bytes are refused before any format is tried.
    cases.push_back({"empty", "empty.mcs", {}, "", "not read: the file is empty"});
    return cases;
}

TEST(CardconvImport, TakesEverySaveFileAndRefusesWhatIsNone) {
    // Each case gets a fresh directory and an untouched copy of the Castlevania card, so no case
    // sees another's import.
    for (const SaveFileCase& c : SaveFileCases()) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path card = Copy(dir, kCastlevania, "card.gme");
        const Bytes before = ReadFile(card);
        const fs::path file = dir / c.fileName;
        WriteFile(file, c.bytes);

        const Outcome outcome = Cardconv({"import", S(card), S(file)});
        // A case with no imported name is a refusal, which must end with exit code 1.
        const bool refused = c.imported.empty();
        EXPECT_EQ(outcome.exitCode, refused ? 1 : 0) << outcome.err;
        // An empty `says` requires standard error to be empty, even for cases that import.
        if (c.says.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            // The message is exactly one line: the program name, the save file's path, and the
            // case's text.
            EXPECT_EQ(outcome.err, "cardconv: " + S(file) + ": " + c.says + "\n");
        }
        EXPECT_EQ(ReadFile(file), c.bytes) << "a save file is only read";
        if (refused) {
            EXPECT_EQ(outcome.out, "");
            // A refused file must leave the card's bytes exactly as they were.
            EXPECT_EQ(ReadFile(card), before) << "a card of which nothing is imported stays";
            continue;
        }
        const cardformat::CardFile after = CardAt(card);
        const cardformat::Save* save = InUse(after, c.imported);
        ASSERT_NE(save, nullptr);
        // The card's saves take slots 1 and 2, so every accepted file lands in slot 3, and that
        // includes the saves taken from a whole card.
        EXPECT_EQ(save->slot, 3) << "the lowest free block";
        EXPECT_TRUE(Has(outcome.out, " -> " + S(card) + ": slot 3 (" + c.imported + ")\n"))
            << outcome.out;
        // Both the container-level and the directory-level problem lists must stay empty after the
        // write.
        EXPECT_TRUE(after.problems.empty());
        EXPECT_TRUE(after.card.model.problems.empty());
        EXPECT_NE(InUse(after, "BASLUS-00067DRAX00"), nullptr) << "the saves there stay";
        EXPECT_NE(InUse(after, "BASLUS-00067DRAX01"), nullptr);
    }
}

// One refusal is one line, and the command goes on with the next file.
TEST(CardconvImport, GoesOnAfterARefusalAndSaysWhatItRemoved) {
    TempDir dir;
    // This card has no free block, so each import must take blocks from deleted saves.
    const fs::path card = Copy(dir, "gran-turismo.26537.gme", "card.gme");
    // A 10-byte text file, refused as neither a card nor a save; the two files after it must still
    // be imported.
    WriteFile(dir / "notes.txt", Bytes(10, 'x'));
    const fs::path m1 = Copy(dir, "m1.mcd");
    // Slot 1 of m1.mcd holds BISLPS-00093, which needs one block.
    const cardformat::SaveData first = SaveOf(m1, 1);
    // Slot 6 of m1.mcd holds BISLPS-00688EKD2-1, three blocks (slots 6 to 8 on m1).
    const cardformat::SaveData big = SaveOf(m1, 6);
    WriteFile(dir / "first.mcs", FileOf(first, SaveFormat::Mcs));
    WriteFile(dir / "big.psv", FileOf(big, SaveFormat::Psv));

    const Outcome outcome = Cardconv(
        {"import", S(card), S(dir / "notes.txt"), S(dir / "first.mcs"), S(dir / "big.psv")});
    // One refused file is enough to give exit code 1, even though two files were imported.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_TRUE(Has(outcome.err, "notes.txt: neither a card nor a save file")) << outcome.err;
    // No block is free: the deleted saves' blocks are taken, lowest first, and each save taken
    // from is removed whole, which frees the rest of its blocks.
    const std::string to = " -> " + S(card) + ": ";
    // Trace: first.mcs takes slot 1 from GT_COMPRESS01, and removing that save frees its other
    // blocks; big.psv then takes slot 2, slot 3 from WARZONE and slot 4 from FF7-S13, in that
    // order.
    EXPECT_EQ(outcome.out,
              S(dir / "first.mcs") + to + "slot 1 (BISLPS-00093)\n" + S(card) +
                  ": slot 1: the deleted save GT_COMPRESS01 removed: the save imported took a "
                  "block of it\n" +
                  S(dir / "big.psv") + to + "slot 2 (BISLPS-00688EKD2-1)\n" + S(card) +
                  ": slot 3: the deleted save BASLUS-00495WARZONE removed: the save imported "
                  "took a block of it\n" +
                  S(card) +
                  ": slot 4: the deleted save BASCUS-94163FF7-S13 removed: the save imported "
                  "took a block of it\n");
    const cardformat::CardFile after = CardAt(card);
    // The three blocks are chained in the order they were taken.
    EXPECT_EQ(InUse(after, "BISLPS-00688EKD2-1")->blocks, (std::vector<int>{2, 3, 4}));
    // WARZONE was removed whole, so its second block, slot 5, is left free rather than left as a
    // deleted save.
    EXPECT_EQ(after.card.model.slot(5).state, 0xA0) << "WARZONE's other block, freed";
    EXPECT_TRUE(after.card.model.problems.empty());
}

TEST(CardconvImport, ReplacesASaveOfTheNameOnlyWhenAsked) {
    TempDir dir;
    const fs::path card = Copy(dir, kCastlevania, "card.gme");
    // A made-up save carrying DRAX00's name, so that its content differs from the one already on
    // the card.
    cardformat::SaveData other = testsupport::MakeSave("BASLUS-00067DRAX00", 2, 9);
    WriteFile(dir / "drax.psx", FileOf(other, SaveFormat::Psx));

    const Outcome outcome = Cardconv({"import", "--replace", S(card), S(dir / "drax.psx")});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(Has(outcome.out, S(card) + ": slot 1: BASLUS-00067DRAX00 deleted for the save "
                                           "imported under its name\n"))
        << outcome.out;
    const cardformat::CardFile after = CardAt(card);
    // The new save goes to the lowest free slot, 3; the old one in slot 1 is marked deleted rather
    // than overwritten.
    EXPECT_EQ(InUse(after, "BASLUS-00067DRAX00")->slot, 3);
    EXPECT_TRUE(after.card.model.saves[0].deleted);
    // Exporting slot 3 must give back exactly the save that was built, which shows that no byte of
    // it changed.
    EXPECT_EQ(cardformat::exportSave(after.card, 3),
              (std::variant<cardformat::SaveData, cardformat::ExportRefusal>(other)));
}

// A card that does not exist is made as a console formats one, in the container its name asks
// for; with a name that asks for none, nothing is made.
TEST(CardconvImport, CreatesAMissingCardInTheContainerItsExtensionNames) {
    // Each name maps to its container; an upper-case .MEM is still taken as VGS.
    const struct {
        const char* name;
        cardformat::Container container;
    } cases[] = {
        {"new.mcd", cardformat::Container::Raw},      {"new.mcr", cardformat::Container::Raw},
        {"new.srm", cardformat::Container::Raw},      {"new.mc", cardformat::Container::Raw},
        {"new.bin", cardformat::Container::Raw},      {"new.MEM", cardformat::Container::Vgs},
        {"new.gme", cardformat::Container::DexDrive}, {"new.vmp", cardformat::Container::Vmp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path raw = Copy(dir, kRaw);
        // The card path does not exist yet, so import has to create it before it imports the save.
        const Outcome outcome = Cardconv({"import", S(dir / c.name), S(raw)});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        const cardformat::CardFile made = CardAt(dir / c.name);
        EXPECT_EQ(made.located.container, c.container);
        EXPECT_TRUE(made.problems.empty());
        // The expected image is a freshly formatted card with the same save imported, so the new
        // card must be exactly that and nothing more.
        cardformat::Card expected = cardformat::formatCard();
        expected = std::get<cardformat::Imported>(
                       cardformat::importSave(expected, SaveOf(dir / c.name, 1)))
                       .card;
        EXPECT_EQ(made.card.image, expected.image) << "a formatted card and the save";
        // Standard output reports the creation with the container row's name.
        EXPECT_TRUE(Has(outcome.out, S(dir / c.name) + ": created: a formatted card (" +
                                         std::string(cardformat::RowOf(c.container).name) + ")\n"))
            << outcome.out;
    }
    TempDir dir;
    // A .txt card path matches no container, so the command fails and no file is left behind.
    const Outcome none = Cardconv({"import", S(dir / "new.txt"), S(Copy(dir, kRaw))});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(Has(none.err, "new.txt: not created: the name ends in none of .mcd, .mcr,"))
        << none.err;
    EXPECT_FALSE(fs::exists(dir / "new.txt"));
}

// A DexDrive file keeps its header and the comments of the saves that stay, a .vmp its seed,
// signed anew, a VGS file its header; with -o the card goes to another file and stays as it was.
TEST(CardconvImport, KeepsTheContainersOwnPartsOrWritesTheOutputNamed) {
    TempDir dir;
    const fs::path raw = Copy(dir, kRaw);

    // A DexDrive file whose header holds comments for slots 1 and 6.
    const fs::path gme = Copy(dir, "gran-turismo.26537-output.gme", "card.gme");
    const cardformat::CardFile gmeBefore = CardAt(gme);
    EXPECT_EQ(Cardconv({"import", S(gme), S(raw)}).exitCode, 0);
    const cardformat::CardFile gmeAfter = CardAt(gme);
    // The whole header must match, comments included, after the import.
    EXPECT_EQ(gmeAfter.header, gmeBefore.header) << "the comments of slots 1 and 6 stay";
    EXPECT_EQ(gmeAfter.card.comment(6), gmeBefore.card.comment(6));
    EXPECT_NE(InUse(gmeAfter, kSuikoden), nullptr);

    const fs::path vmp = Copy(dir, "suikoden-2.psp-signature.vmp", "card.vmp");
    const cardformat::CardFile vmpBefore = CardAt(vmp);
    // A whole card's saves imported into the .vmp; afterwards it has no free block left, its seed
    // is kept, and its signature is made valid again.
    EXPECT_EQ(
        Cardconv({"import", S(vmp), S(Copy(dir, "street-fighter-ex2-plus.17782.mcr"))}).exitCode,
        0);
    const cardformat::CardFile vmpAfter = CardAt(vmp);
    EXPECT_EQ(vmpAfter.vmpSeed, vmpBefore.vmpSeed);
    EXPECT_EQ(vmpAfter.signature, cardformat::VmpSignatureStatus::Valid);
    EXPECT_EQ(vmpAfter.card.model.freeBlocks, 0);

    const fs::path mem = dir / "card.mem";
    // A VGS header in front of a blank card; the header must be unchanged after the import.
    WriteFile(mem, testsupport::Concat(testsupport::VgsHeaderBytes(), ReadSample("blank.mcd")));
    EXPECT_EQ(Cardconv({"import", S(mem), S(raw)}).exitCode, 0);
    EXPECT_EQ(CardAt(mem).header, testsupport::VgsHeaderBytes());

    // A snapshot of the DexDrive card, used to show that -o leaves the source card alone.
    const Bytes gmeNow = ReadFile(gme);
    // With -o, the edited card goes to out.vmp: m1.mcd's saves do not all fit, so the exit is 1,
    // yet those that fit are written there.
    const Outcome output =
        Cardconv({"import", "-o", S(dir / "out.vmp"), S(gme), S(Copy(dir, "m1.mcd"))});
    EXPECT_EQ(output.exitCode, 1) << "m1.mcd's saves do not all fit";
    EXPECT_EQ(ReadFile(gme), gmeNow);
    const cardformat::CardFile out = CardAt(dir / "out.vmp");
    EXPECT_EQ(out.signature, cardformat::VmpSignatureStatus::Valid);
    EXPECT_NE(InUse(out, "BISLPS-00093"), nullptr);
    EXPECT_TRUE(Has(output.out, " -> " + S(dir / "out.vmp") + ": slot ")) << output.out;
}

// Import, delete and restore leave a card whose directory has problems as it is, and name them.
TEST(CardconvEdit, LeavesACardWithDirectoryProblemsAsItWas) {
    testsupport::TestCard damaged;
    // Saves at slots 2 and 4, and slot 4's save is then deleted, so delete, restore and import
    // would each be valid on a sound card.
    damaged.addSave({2}, "BASLUS-00001", {'A'}).addSave({4}, "BASLUS-00002", {'B'});
    damaged.deleteSave({4});
    // Flipping one bit of directory frame 5 makes its checksum wrong, the one problem the message
    // names.
    damaged.directoryFrame(5)[0x20] ^= 0x01;
    TempDir dir;
    const fs::path card = dir / "damaged.mcd";
    WriteFile(card, damaged.bytes());
    // All three editing commands are tried on the same damaged file, and each must refuse with the
    // same line and write nothing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"import", S(card), S(Copy(dir, kRaw))},
          std::vector<std::string>{"delete", S(card), "2"},
          std::vector<std::string>{"restore", S(card), "4"}}) {
        SCOPED_TRACE(args[0]);
        const Outcome outcome = Cardconv(args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, "cardconv: " + S(card) +
                                   ": not edited: its directory has problems: slot 5: the "
                                   "directory frame's checksum is wrong\n");
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(ReadFile(card), damaged.bytes());
    }
}

TEST(CardconvDeleteAndRestore, MarkTheSaveAndGiveBackTheSameBytes) {
    TempDir dir;
    const fs::path card = Copy(dir, "m1.mcd", "card.mcd");
    const Bytes before = ReadFile(card);

    // Slot 7 is not where a save begins, so it is reported on standard error and exits 1; slots 6
    // and 2 are still deleted.
    const Outcome deleted = Cardconv({"delete", S(card), "6", "7", "2"});
    EXPECT_EQ(deleted.exitCode, 1) << "slot 7 is the second block of slot 6's save";
    EXPECT_EQ(deleted.out, S(card) + ": slot 6: BISLPS-00688EKD2-1 deleted\n" + S(card) +
                               ": slot 2: BASLUS-00603-DASH00 deleted\n");
    EXPECT_EQ(deleted.err, "cardconv: " + S(card) + ": slot 7: no save begins in this slot\n");
    const Bytes after = ReadFile(card);
    // Every byte except the state and checksum bytes of frames 2 and 6 to 8 (slot 6's three blocks
    // and slot 2's one) must stay the same.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const std::size_t frame = i / cardformat::kFrameSize;
        const std::size_t offset = i % cardformat::kFrameSize;
        const bool marked =
            (frame == 2 || (frame >= 6 && frame <= 8)) &&
            (offset == cardformat::kStateOffset || offset == cardformat::kChecksumOffset);
        if (!marked) {
            ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
    // The first byte of each of frames 6 to 8, one for each block of the deleted three-block save.
    EXPECT_EQ(after[6 * 128], 0xA1);
    EXPECT_EQ(after[7 * 128], 0xA2);
    EXPECT_EQ(after[8 * 128], 0xA3);

    // Deleting a deleted save is refused, and the card is not written.
    const Outcome again = Cardconv({"delete", S(card), "6"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, "cardconv: " + S(card) +
                             ": slot 6: not deleted: the save is deleted "
                             "already\n");
    EXPECT_EQ(ReadFile(card), after);

    // Its name in use again, slot 2's save stays deleted; slot 6's comes back.
    WriteFile(dir / "dash.mcs", FileOf(SaveOf(Copy(dir, "m1.mcd"), 2), SaveFormat::Mcs));
    // A copy of dash imported again puts its name in use; the refusal below shows it landed in
    // slot 15.
    EXPECT_EQ(Cardconv({"import", S(card), S(dir / "dash.mcs")}).exitCode, 0);
    // Slot 2 is refused because of that name, while slot 6 is still restored in the same run.
    const Outcome restored = Cardconv({"restore", S(card), "2", "6"});
    EXPECT_EQ(restored.exitCode, 1);
    EXPECT_EQ(restored.err,
              "cardconv: " + S(card) + ": not restored: the save in slot 15 has its name now\n");
    EXPECT_EQ(restored.out, S(card) + ": slot 6: BISLPS-00688EKD2-1 restored\n");
    const Bytes now = ReadFile(card);
    // The restore must bring back slot 6's three directory frames exactly as they were before the
    // delete.
    EXPECT_TRUE(std::equal(now.begin() + 6 * 128, now.begin() + 9 * 128, before.begin() + 6 * 128));

    // A slot out of range, or one that is not a number, gives exit code 2 and leaves the card
    // unchanged.
    EXPECT_EQ(Cardconv({"delete", S(card), "16"}).exitCode, 2);
    EXPECT_EQ(Cardconv({"restore", S(card), "x"}).exitCode, 2);
    EXPECT_EQ(ReadFile(card), now);
}

// Each format, named after the save as the format's own tools name it, reads back as the save.
TEST(CardconvExport, WritesEachFormatNamedAfterTheSave) {
    // Each format's expected file name: .psv is named in its own way, and raw has no extension.
    const struct {
        const char* format;
        const char* file;
    } cases[] = {
        {"mcs", "BASLUS-01105SYSTEM.mcs"},       {"ps1", "BASLUS-01105SYSTEM.ps1"},
        {"psx", "BASLUS-01105SYSTEM.psx"},       {"mcb", "BASLUS-01105SYSTEM.mcb"},
        {"mcx", "BASLUS-01105SYSTEM.mcx"},       {"pda", "BASLUS-01105SYSTEM.pda"},
        {"psv", "BASLUS-0110553595354454D.PSV"}, {"raw", "BASLUS-01105SYSTEM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        TempDir dir;
        const fs::path card = Copy(dir, "street-fighter-ex2-plus.17782.mcr", "card.mcr");
        const Bytes before = ReadFile(card);
        fs::create_directory(dir / "out");
        const Outcome outcome =
            Cardconv({"export", "--as", c.format, "-d", S(dir / "out"), S(card)});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.out, S(card) + ": slot 1 -> " + S(dir / "out" / c.file) + "\n");
        EXPECT_EQ(ReadFile(card), before);
        // The file is read back by its name alone; the format found must be the one asked for, and
        // a signature, where the format has one, must be valid.
        const auto read = cardformat::readSaveFile(ReadFile(dir / "out" / c.file), c.file);
        ASSERT_TRUE(std::holds_alternative<cardformat::SaveFileRead>(read));
        const auto& save = std::get<cardformat::SaveFileRead>(read);
        EXPECT_EQ(save.save, SaveOf(card, 1));
        EXPECT_EQ(cardformat::saveFormatRow(save.format).name, c.format);
        if (save.signature) {
            EXPECT_EQ(*save.signature, cardformat::VmpSignatureStatus::Valid);
        }
    }
}

TEST(CardconvExport, TakesTheSlotsNamedDeletedOnesTooAndSaysWhatIsNoSave) {
    TempDir dir;
    const fs::path card = Copy(dir, "gran-turismo.26537.gme", "card.gme");
    // Deleted slots are exported too; slot 8 begins no save, and the others are written as .mcs
    // next to the card.
    const Outcome outcome = Cardconv({"export", S(card), "1", "8", "13"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err, "cardconv: " + S(card) + ": slot 8: no save begins in this slot\n");
    EXPECT_EQ(outcome.out, S(card) + ": slot 1 -> " + S(dir / "GT_COMPRESS01.mcs") + "\n" +
                               S(card) + ": slot 13 -> " + S(dir / "BASCUS-94194RT.mcs") + "\n");
    const Bytes mcs = ReadFile(dir / "GT_COMPRESS01.mcs");
    EXPECT_EQ(mcs[0], 0x51) << "a deleted save is written in use";
    // The header frame's checksum still holds after the state byte was rewritten to in-use.
    EXPECT_TRUE(cardformat::checksumHolds(cardformat::ByteView(mcs).first(128)));

    // Without slots, the saves in use alone.
    TempDir all;
    const fs::path same = Copy(all, "gran-turismo.26537.gme", "card.gme");
    // With no slots named, only the saves in use are written: two files, next to the card.
    EXPECT_EQ(Cardconv({"export", S(same)}).exitCode, 0);
    EXPECT_EQ(all.names(),
              (std::vector<std::string>{"BASCUS-94194GT.mcs", "BASCUS-94194RT.mcs", "card.gme"}));
}

// A raw save's file is named by the save alone: a name that cannot be a file's, or would be the
// card's own, is refused, and --as mcs writes it; but never over another save of the export.
TEST(CardconvExport, RefusesARawNameThatCannotBeItsFile) {
    testsupport::TestCard image;
    // Slot 1's name holds '/', slot 2's name is the card's own file name, and slot 3's is slot 1's
    // name with '_' in place of '/'.
    image.addSave({1}, "BASLUS-0/SLASH", {'A'}).addSave({2}, "card.mcd", {'B'});
    image.addSave({3}, "BASLUS-0_SLASH", {'C'});
    TempDir dir;
    const fs::path card = dir / "card.mcd";
    WriteFile(card, image.bytes());
    // As raw, slots 1 and 2 are refused with one line each, and only slot 3 is written.
    const Outcome raw = Cardconv({"export", "--as", "raw", S(card)});
    EXPECT_EQ(raw.exitCode, 1);
    EXPECT_EQ(raw.err, "cardconv: " + S(card) +
                           ": slot 1: not exported: BASLUS-0/SLASH cannot be a raw save's file "
                           "name: the character '/' cannot stand in a file name here; export it "
                           "with --as mcs\n"
                           "cardconv: " +
                           S(card) + ": not written: it is the card's own file\n");
    EXPECT_EQ(ReadFile(card), image.bytes());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BASLUS-0_SLASH", "card.mcd"}));

    // As .mcs, slot 1's file comes out as BASLUS-0_SLASH.mcs, the name slot 3 then asks for, so
    // slot 3 is refused rather than allowed to overwrite it.
    const Outcome mcs = Cardconv({"export", S(card)});
    EXPECT_EQ(mcs.exitCode, 1);
    EXPECT_EQ(mcs.err, "cardconv: " + S(dir / "BASLUS-0_SLASH.mcs") +
                           ": not written: another save of this export was written under this "
                           "name\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"BASLUS-0_SLASH", "BASLUS-0_SLASH.mcs",
                                                     "card.mcd", "card.mcd.mcs"}));
    // That byte still holds slot 1's data, 'A', so the first save written under the name is the
    // one kept.
    EXPECT_EQ(ReadFile(dir / "BASLUS-0_SLASH.mcs")[cardformat::kMcsHeaderSize + 4], 'A')
        << "the first save's";
}

}  // namespace
