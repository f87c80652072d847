// The viewer's table as text, the text a user copies, the pace of the icons and the names that
// choose the format of Save As: all without a window.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "cardformat/card_file.h"
#include "core/describe.h"
#include "core/save_card.h"
#include "test_card.h"
#include "test_save.h"
#include "test_support.h"
#include "viewer/card_rows.h"
#include "viewer/file_filters.h"
#include "viewer/icon_pace.h"
#include "viewer/icon_pixels.h"
#include "viewer/save_drag.h"
#include "viewer/window_texts.h"

namespace {

using viewer::Column;
using viewer::SlotRow;

std::vector<std::uint8_t> Ascii(const std::string& text) {
    return {text.begin(), text.end()};
}

cardformat::CardFile Read(const std::vector<std::uint8_t>& image) {
    auto read = cardformat::ReadCardFile(image, ".mcd");
    EXPECT_TRUE(std::holds_alternative<cardformat::CardFile>(read));
    return std::get<cardformat::CardFile>(std::move(read));
}

// Two saves, one of them deleted, a free slot and a slot whose directory frame is damaged.
cardformat::CardFile MixedCard() {
    testsupport::TestCard card;
    card.addSave({2, 5, 4}, "BASLUS-00067DRAX00", Ascii("THREE BLOCKS"), 3);
    card.addSave({7}, "BESCES-00984GT", Ascii("GONE"), 1).deleteSave({7});
    card.directoryFrame(9)[0x20] ^= 0xFF;  // the checksum no longer matches
    return Read(card.bytes());
}

TEST(ViewerRows, ShowEverySlotAsWhatItHolds) {
    const cardformat::CardFile card = MixedCard();
    const std::vector<SlotRow> rows = viewer::RowsOf(card);
    ASSERT_EQ(rows.size(), 15u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].slot, int(i) + 1);
    }

    const SlotRow& first = rows[1];
    EXPECT_EQ(first.use, cardformat::SlotUse::FirstBlock);
    EXPECT_EQ(first[Column::Title], "THREE BLOCKS");
    EXPECT_EQ(first[Column::ProductCode], "SLUS-00067");
    EXPECT_EQ(first[Column::Region], "North America");
    EXPECT_EQ(first[Column::Identifier], "DRAX00");
    EXPECT_EQ(first[Column::Blocks], "3");
    EXPECT_EQ(first[Column::State], "in use");
    EXPECT_EQ(first[Column::FileName], "BASLUS-00067DRAX00");
    EXPECT_TRUE(first[Column::Icon].empty());

    // The later blocks in link order, not slot order: slot 5 is the second block.
    EXPECT_EQ(rows[4][Column::State], "block 2 of 3 of slot 2");
    EXPECT_EQ(rows[3][Column::State], "block 3 of 3 of slot 2");
    EXPECT_EQ(rows[3][Column::Title], "THREE BLOCKS");
    EXPECT_TRUE(rows[3][Column::FileName].empty());
    EXPECT_EQ(rows[3].save, first.save);

    EXPECT_EQ(rows[6][Column::State], "deleted");
    EXPECT_TRUE(rows[6].deleted);
    EXPECT_EQ(rows[6][Column::Region], "Europe");

    EXPECT_EQ(rows[0][Column::State], "free");
    EXPECT_TRUE(rows[0][Column::Title].empty());
    EXPECT_TRUE(rows[0].problems.empty());

    ASSERT_EQ(rows[8].problems.size(), 1u);
    EXPECT_EQ(rows[8].problems[0],
              core::Describe(cardformat::Problem{cardformat::ProblemKind::DirectoryChecksum, 9}));
    // The state says what the problem list says of the slot.
    EXPECT_EQ(rows[8][Column::State], "free: " + rows[8].problems[0]);
}

// A later block's row stands for its save; a free row for none.
TEST(ViewerRows, PickTheSavesTheirRowsBelongTo) {
    const cardformat::CardFile card = MixedCard();
    const std::vector<SlotRow> rows = viewer::RowsOf(card);
    EXPECT_EQ(viewer::SaveSlots(rows, card.card.model, {6, 3, 0, 4, 1, 99, -1}),
              (std::vector<int>{2, 7}));
    EXPECT_TRUE(viewer::SaveSlots(rows, card.card.model, {0, 14}).empty());
}

TEST(ViewerRows, CopyThePickedRowsInSlotOrderWithoutTheIcon) {
    testsupport::TestCard card;
    // A title that holds a tab and a line end must not split its row.
    card.addSave({1}, "BISLPS-00093", Ascii("A\tB\nC"));
    const std::vector<SlotRow> rows = viewer::RowsOf(Read(card.bytes()));

    EXPECT_EQ(viewer::CopyText(rows, {2, 0, 2}),
              "Title\tProduct code\tRegion\tIdentifier\tBlocks\tState\tComment\tFile name\n"
              "A B C\tSLPS-00093\tJapan\t\t1\tin use\t\tBISLPS-00093\n"
              "\t\t\t\t\tfree\t\t\n");
    EXPECT_EQ(viewer::CopyText(rows, {}), "");
    EXPECT_EQ(viewer::CopyText(rows, {-1, 15}), "");
}

TEST(ViewerIcons, ChangeFrameAtTheConsolesPace) {
    struct Case {
        std::size_t frames;
        std::int64_t elapsed;
        std::size_t shown;
    };
    const Case cases[] = {
        {0, 5000, 0}, {1, 5000, 0}, {2, 319, 0}, {2, 320, 1}, {2, 639, 1},  {2, 640, 0},
        {3, 219, 0},  {3, 220, 1},  {3, 440, 2}, {3, 660, 0}, {4, 1000, 0}, {2, -20, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewer::IconFrameAt(c.frames, c.elapsed), c.shown)
            << c.frames << " frames at " << c.elapsed << " ms";
    }

    const std::size_t still[] = {0, 1, 1};
    EXPECT_FALSE(viewer::NextIconChange(still, 0));
    const std::size_t mixed[] = {1, 2, 3};
    EXPECT_EQ(viewer::NextIconChange(mixed, 0), 220);
    EXPECT_EQ(viewer::NextIconChange(mixed, 220), 100);  // the two-frame icon at 320
    EXPECT_EQ(viewer::NextIconChange(mixed, 319), 1);
    EXPECT_EQ(viewer::NextIconChange(mixed, 320), 120);
}

TEST(ViewerIcons, ShowEachConsoleColourAsTheConsoleDoes) {
    struct Case {
        std::uint16_t colour;
        std::uint32_t argb;
    };
    const Case cases[] = {
        {0x0000, 0x00000000},  // transparent
        {0x8000, 0xFF000000},  // black asking for semi-transparency: drawn, and opaque
        {0x7FFF, 0xFFFFFFFF}, {0x001F, 0xFFFF0000}, {0x03E0, 0xFF00FF00},
        {0x7C00, 0xFF0000FF}, {0x0421, 0xFF080808},  // 1 of 31 rounds to 8 of 255
        {0x0010, 0xFF840000},                        // 16 of 31 to 132
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewer::IconArgb(c.colour), c.argb) << std::hex << c.colour;
    }

    cardformat::Save save;
    save.palette[2] = 0x001F;
    save.palette[5] = 0x7C00;
    save.iconFrames.resize(2);
    save.iconFrames[1][17] = 2;
    save.iconFrames[1][255] = 5;
    save.iconFrames[1][18] = 0x15;  // beyond the 16 colours: its low four bits
    const viewer::IconPixels second = viewer::IconFramePixels(save, 1);
    EXPECT_EQ(second[17], 0xFFFF0000u);
    EXPECT_EQ(second[255], 0xFF0000FFu);
    EXPECT_EQ(second[18], 0xFF0000FFu);
    EXPECT_EQ(second[0], 0u);
    EXPECT_EQ(viewer::IconFramePixels(save, 0), viewer::IconPixels{});
    EXPECT_EQ(viewer::IconFramePixels(save, 2), viewer::IconPixels{});
}

TEST(ViewerTexts, NameTheFileAndItsContainerInTheTitle) {
    EXPECT_EQ(viewer::WindowTitle("m1.mcd", cardformat::Container::Raw),
              "m1.mcd - bleem! / raw card image");
    EXPECT_EQ(viewer::WindowTitle("セーブ.gme", cardformat::Container::DexDrive),
              "セーブ.gme - " + std::string(core::ContainerTitle(cardformat::Container::DexDrive)));
    EXPECT_EQ(viewer::WindowTitle("m1.mcd", cardformat::Container::Raw, true),
              "m1.mcd* - bleem! / raw card image");
}

TEST(ViewerTexts, SayWhichFileFailedAndWhyOnALineOfItsOwn) {
    const core::ReadResult empty{core::ReadOutcome::Empty, {}};
    const cardformat::Unrecognised unrecognised{};
    using Opened = viewer::CardDocument::Opened;
    EXPECT_EQ(viewer::OpenFailureText("C:\\a.mcd", Opened(empty)),
              "C:\\a.mcd\n" + core::Describe(empty));
    EXPECT_EQ(viewer::OpenFailureText("C:\\b.mcd", Opened(unrecognised)),
              "C:\\b.mcd\n" + core::Describe(unrecognised));
    EXPECT_FALSE(
        viewer::OpenFailureText("m.mcd", Opened(viewer::CardDocument(MixedCard(), "m.mcd"))));

    EXPECT_FALSE(
        viewer::SaveFailureText("a.gme", core::WriteResult{core::WriteOutcome::Written, {}}));
    EXPECT_EQ(viewer::SaveFailureText("a.txt", core::NoFormatNamed{}),
              "a.txt\n" + core::DescribeNoFormatNamed());
    const core::WriteResult readOnly{core::WriteOutcome::ReadOnly, {}};
    EXPECT_EQ(viewer::SaveFailureText("r.mcd", readOnly), "r.mcd\n" + core::Describe(readOnly));
}

TEST(ViewerTexts, ListEveryProblemWithItsSlot) {
    EXPECT_EQ(viewer::ProblemsText(MixedCard()),
              "slot 9: " + core::Describe(
                               cardformat::Problem{cardformat::ProblemKind::DirectoryChecksum, 9}));
    EXPECT_EQ(viewer::ProblemsText(Read(testsupport::TestCard().bytes())), core::HealthText(0));
}

TEST(ViewerSave, TakesTheFormatFromTheNamesExtensionInAnyCase) {
    struct Case {
        const char* name;
        const char* extension;  // nullptr for none
    };
    const Case cases[] = {
        {"card.mcd", ".mcd"}, {"dir/CARD.MCR", ".mcr"}, {"a.b.Srm", ".srm"},    {"x.mem", ".mem"},
        {"x.gme", ".gme"},    {"x.VMP", ".vmp"},        {"x.mcd.txt", nullptr}, {"mcd", nullptr},
        {".mcd", nullptr},    {"x.mc", nullptr},
    };
    for (const Case& c : cases) {
        const cardformat::FormatRow* row = core::FormatNamedBy(c.name);
        if (c.extension == nullptr) {
            EXPECT_EQ(row, nullptr) << c.name;
        } else {
            ASSERT_NE(row, nullptr) << c.name;
            EXPECT_EQ(row->extension, c.extension) << c.name;
        }
    }
}

TEST(ViewerSave, ListsEveryCardFileFirstWhenOpeningAndEveryFormatWhenSaving) {
    const std::string open = viewer::OpenFilter();
    EXPECT_EQ(open.rfind("All card files (", 0), 0u) << open;
    const std::string all = open.substr(0, open.find('|'));
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        for (const std::string_view extension : row.extensions) {
            EXPECT_NE(all.find("*" + std::string(extension)), std::string::npos) << extension;
        }
    }
    const std::string save = viewer::SaveFilter();
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        EXPECT_NE(save.find("|*" + std::string(row.extension) + "|"), std::string::npos)
            << row.extension;
    }
}

// Save As: a name whose extension names no format takes the chosen entry's.
TEST(ViewerSave, AddsTheChosenEntrysExtensionToANameThatNamesNoFormat) {
    EXPECT_EQ(viewer::SaveAsPath("dir/card", 2), std::filesystem::path("dir/card.gme"));
    EXPECT_EQ(viewer::SaveAsPath("card.MEM", 2), std::filesystem::path("card.MEM"));
    EXPECT_EQ(viewer::SaveAsPath("card.txt", 5), std::filesystem::path("card.txt.vmp"));
    EXPECT_EQ(viewer::SaveAsPath("card", -1), std::filesystem::path("card"));
    EXPECT_EQ(viewer::SaveAsPath("card", 6), std::filesystem::path("card"));
}

// The save dialog asked before replacing the name chosen; a file under the name the chosen
// entry's extension made of it is asked of once more, and only if it exists.
TEST(ViewerSave, AsksBeforeReplacingOnlyAFileTheDialogDidNotName) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "card.txt.vmp", {1});
    EXPECT_EQ(viewer::ReplaceQuestion(dir / "card.txt", dir / "card.txt.vmp"),
              "card.txt.vmp already exists.\nDo you want to replace it?");
    EXPECT_EQ(viewer::ReplaceQuestion(dir / "card.txt.vmp", dir / "card.txt.vmp"), std::nullopt);
    EXPECT_EQ(viewer::ReplaceQuestion(dir / "other", dir / "other.vmp"), std::nullopt);
}

// A name's own extension says the format; a bare name takes the chosen entry's, but for raw.
TEST(ViewerExport, TakesTheFormatFromTheNameOrTheEntryChosen) {
    const struct {
        const char* name;
        int entry;
        cardformat::SaveFormat format;
        const char* path;
    } cases[] = {
        {"dir/SAVE.psv", 0, cardformat::SaveFormat::Psv, "dir/SAVE.psv"},
        {"SAVE.PDA", 7, cardformat::SaveFormat::Pda, "SAVE.PDA"},
        {"SAVE", 0, cardformat::SaveFormat::Mcs, "SAVE.mcs"},
        {"SAVE", 2, cardformat::SaveFormat::Psx, "SAVE.psx"},
        {"BASLUS-00067DRAX00", 7, cardformat::SaveFormat::Raw, "BASLUS-00067DRAX00"},
        {"SAVE.txt", 6, cardformat::SaveFormat::Psv, "SAVE.txt.psv"},
        {"SAVE", 99, cardformat::SaveFormat::Mcs, "SAVE.mcs"},
    };
    for (const auto& c : cases) {
        const viewer::ExportChoice choice = viewer::ExportChoiceFor(c.name, c.entry);
        EXPECT_EQ(choice.format, c.format) << c.name;
        EXPECT_EQ(choice.path, std::filesystem::path(c.path)) << c.name;
    }
    EXPECT_EQ(viewer::ExportFormatNames().size(), cardformat::kSaveFormats.size());
    EXPECT_EQ(viewer::ExportFormatNames().front(), "MCS save (.mcs)");
    EXPECT_EQ(viewer::ExportFilter().rfind("MCS save (*.mcs)|*.mcs|", 0), 0u);
}

// What one window's drag carries, another reads back whole; anything else is no save.
TEST(ViewerDrag, CarriesSavesBetweenWindowsAndTakesNothingElse) {
    const std::vector<core::SourcedSave> saves{{testsupport::MakeSave("BASLUS-00001A", 3, 1), 4},
                                               {testsupport::MakeSave("B", 1, 2), std::nullopt}};
    const std::vector<std::uint8_t> bytes = viewer::PackSaves(saves);
    const auto back = viewer::UnpackSaves(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].save, saves[0].save);
    EXPECT_EQ((*back)[0].slot, 4);
    EXPECT_EQ((*back)[1].save, saves[1].save);
    EXPECT_EQ((*back)[1].slot, std::nullopt);
    EXPECT_TRUE(viewer::UnpackSaves({})->empty());

    std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(viewer::UnpackSaves(cut));
    std::vector<std::uint8_t> badSlot = bytes;
    badSlot[0] = 16;
    EXPECT_FALSE(viewer::UnpackSaves(badSlot));
    std::vector<std::uint8_t> huge = bytes;
    huge[1 + 4 + 3] = 0x7F;  // a size far past any card
    EXPECT_FALSE(viewer::UnpackSaves(huge));
}

}  // namespace
