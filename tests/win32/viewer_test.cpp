// What the Windows viewer decides on its own, without a window: the icons' size and pixels, how a
// row reads and what its tip says, the columns' widths, the commands' menus and keys, the text it
// puts on the clipboard and the face of its list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/card_rows.h"
#include "win32/list_font.h"
#include "win32/slot_list.h"
#include "win32/viewer_commands.h"
#include "win32/viewer_window.h"

namespace {

using cardformat::SlotUse;
using viewer::Column;
using viewer::SlotRow;

// The expected sides are a third of the DPI rounded down to a multiple of 16, with 16 at the low
// end: 96 gives 32, 168 gives 56 and so 48, 288 gives 96, and 72 gives 24 and so 16.
TEST(ViewerIcons, AreTwiceTheConsolesSizeInWholeScreenPixels) {
    const struct {
        UINT dpi;
        int side;
    } cases[] = {{96, 32},  {120, 32}, {144, 48}, {168, 48},
                 {192, 64}, {288, 96}, {72, 16},  {48, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(win32::IconSide(c.dpi), c.side) << c.dpi << " dots per inch";
    }
}

TEST(ViewerIcons, MakeEachConsolePixelASquareOfScreenPixels) {
    viewer::IconPixels pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Every source pixel is opaque and differs from the others, so a pixel copied from the
        // wrong place cannot pass.
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    }
    // A zero pixel must be copied like any other value, not skipped or made opaque.
    pixels[17] = 0;  // transparent
    for (const int side : {16, 32, 48, 64}) {
        const std::vector<std::uint32_t> enlarged = win32::EnlargeIcon(pixels, side);
        ASSERT_EQ(enlarged.size(), static_cast<std::size_t>(side * side));
        // The scale is a whole number: 16 gives 1 and 64 gives 4.
        const int scale = side / 16;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Screen pixel (x, y) must hold source pixel (x / scale, y / scale): at side 48,
                // pixels 3 to 5 of row 0 all come from source pixel 1.
                ASSERT_EQ(enlarged[static_cast<std::size_t>(y * side + x)],
                          pixels[static_cast<std::size_t>((y / scale) * 16 + x / scale)])
                    << "side " << side << " at " << x << "," << y;
            }
        }
    }
}

// Builds a row at slot 3 with only its use, deleted flag, problems and comment set; the other
// columns' texts stay as a default row leaves them.
SlotRow Row(SlotUse use, bool deleted, std::vector<std::string> problems, std::string comment) {
    SlotRow row;
    row.slot = 3;
    row.use = use;
    row.deleted = deleted;
    row.problems = std::move(problems);
    row.text[static_cast<std::size_t>(Column::Comment)] = std::move(comment);
    return row;
}

// In the expected looks, the first flag is set only for a deleted save, a later block and a free
// slot, and the second only for rows with problems. A tip with problems holds them joined by
// newlines and leaves the comment out; without problems it is the comment, or empty.
TEST(ViewerRows, GreySecondaryRowsTintDamagedOnesAndTipTheirProblemsBeforeTheComment) {
    const struct {
        const char* what;
        SlotRow row;
        win32::RowLook look;
        std::wstring tip;
    } cases[] = {
        {"a save in use", Row(SlotUse::FirstBlock, false, {}, ""), {false, false}, L""},
        {"its comment",
         Row(SlotUse::FirstBlock, false, {}, "Now I have regret."),
         {false, false},
         L"Now I have regret."},
        {"a deleted save", Row(SlotUse::FirstBlock, true, {}, ""), {true, false}, L""},
        {"a later block", Row(SlotUse::LaterBlock, false, {}, ""), {true, false}, L""},
        {"a free slot", Row(SlotUse::Free, false, {}, ""), {true, false}, L""},
        {"reached by no save",
         Row(SlotUse::Unreached, false, {"lost"}, ""),
         {false, true},
         L"lost"},
        {"problems before the comment",
         Row(SlotUse::FirstBlock, false, {"bad checksum", "bad link"}, "a comment"),
         {false, true},
         L"bad checksum\nbad link"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::LookOf(c.row), c.look) << c.what;
        EXPECT_EQ(win32::TipText(c.row), c.tip) << c.what;
    }
}

TEST(ViewerColumns, FitTheirTextsHeadersAndIconsAndCutLongComments) {
    // Every character measures 10 pixels, so each width below is a text's length times 10 plus the
    // padding of two average characters.
    const auto measure = [](std::wstring_view text) { return 10 * static_cast<int>(text.size()); };
    constexpr int kIcon = 32;
    constexpr int kAverage = 10;
    constexpr int kPadding = 2 * kAverage;
    const auto column = [](Column c) { return static_cast<std::size_t>(c); };

    // With no rows each column is as wide as its header: "Blocks" gives 60 + 20 = 80, and the icon
    // column gets only its header's 40 + 20 = 60, with no room for an icon.
    const auto empty = win32::ColumnWidths({}, measure, kIcon, kAverage);
    EXPECT_EQ(empty[column(Column::Blocks)], 10 * 6 + kPadding);  // "Blocks"
    EXPECT_EQ(empty[column(Column::Icon)], 10 * 4 + kPadding);    // "Slot"

    // A 100-character comment, far longer than the comment column allows.
    SlotRow row = Row(SlotUse::FirstBlock, false, {}, std::string(100, 'x'));
    row.slot = 15;
    row.text[column(Column::Title)] = "THREE BLOCKS";
    row.text[column(Column::Blocks)] = "3";
    row.text[column(Column::FileName)] = "BASLUS-00067DRAX00";
    // With one row each text column takes the wider of its header and its text: "THREE BLOCKS"
    // gives 120 + 20 = 140, "3" is narrower than "Blocks" and leaves 80, and the 18-character file
    // name gives 200.
    const auto widths = win32::ColumnWidths({row}, measure, kIcon, kAverage);
    EXPECT_EQ(widths[column(Column::Title)], 10 * 12 + kPadding);
    EXPECT_EQ(widths[column(Column::Blocks)], 10 * 6 + kPadding);
    EXPECT_EQ(widths[column(Column::FileName)], 10 * 18 + kPadding);
    // The comment column is cut to kCommentCharacters average characters plus padding, whatever
    // the comment's length.
    EXPECT_EQ(widths[column(Column::Comment)], kAverage * win32::kCommentCharacters + kPadding);
    // Slot 15's number sits beside the 32-pixel icon, so the column must exceed 32 + 20 + 20 = 72.
    EXPECT_GT(widths[column(Column::Icon)], kIcon + 10 * 2 + kPadding);  // beside "15"
}

TEST(ViewerCommands, HaveTheQtViewersKeysEachOnce) {
    using win32::Command;
    const struct {
        Command command;
        std::wstring key;
    } cases[] = {
        {Command::Open, L"Ctrl+O"},       {Command::Reload, L"F5"},
        {Command::Save, L"Ctrl+S"},       {Command::SaveAs, L"Ctrl+Shift+S"},
        {Command::Import, L"Ctrl+I"},     {Command::Export, L"Ctrl+E"},
        {Command::ReadFromReader, L""},   {Command::WriteToReader, L""},
        {Command::Quit, L"Ctrl+Q"},       {Command::Undo, L"Ctrl+Z"},
        {Command::Redo, L"Ctrl+Shift+Z"}, {Command::SelectAll, L"Ctrl+A"},
        {Command::Copy, L"Ctrl+C"},       {Command::Delete, L"Del"},
        {Command::Restore, L""},          {Command::Problems, L"Ctrl+Shift+I"},
    };
    // The case count must equal the table's size, so a command added to kCommands without a case
    // here fails.
    ASSERT_EQ(std::size(cases), win32::kCommands.size());
    for (const auto& c : cases) {
        const win32::CommandRow* row = win32::FindCommand(static_cast<WORD>(c.command));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(win32::KeyText(row->key), c.key);
        // A menu item reads as its label alone, or as its label, a tab and its key text.
        EXPECT_EQ(win32::MenuText(*row),
                  std::wstring(row->label) + (c.key.empty() ? L"" : L"\t") + c.key);
    }
    EXPECT_EQ(win32::KeyText({}), L"");
    // A modifier comes before the key's name, and an empty key gives no text.
    EXPECT_EQ(win32::KeyText({FALT, VK_DELETE}), L"Alt+Del");
    // Enter and Esc reach the window as IDOK and IDCANCEL: no command may answer them.
    EXPECT_EQ(win32::FindCommand(IDOK), nullptr);
    EXPECT_EQ(win32::FindCommand(IDCANCEL), nullptr);

    // The test destroys the table once its entries are copied out; 32 entries is more room than
    // the commands listed here need.
    HACCEL keys = win32::MakeAccelerators();
    ACCEL table[32] = {};
    const int count = CopyAcceleratorTableW(keys, table, 32);
    DestroyAcceleratorTable(keys);
    const auto keyed =
        std::count_if(win32::kCommands.begin(), win32::kCommands.end(),
                      [](const win32::CommandRow& row) { return row.key.virtualKey != 0; });
    // One accelerator for each command whose virtual key is not 0; keyless commands get none.
    ASSERT_EQ(count, static_cast<int>(keyed));
    // Every pair is compared once: the same key with the same flags twice, or one command with two
    // keys, fails.
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            EXPECT_FALSE(table[i].key == table[j].key && table[i].fVirt == table[j].fVirt)
                << "two commands share a key";
            EXPECT_NE(table[i].cmd, table[j].cmd);
        }
    }
}

TEST(ViewerCommands, OfferWhatNeedsACardOnlyWithOne) {
    HMENU bar = win32::MakeMenuBar();
    // One top-level menu for each title.
    ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(win32::kMenuTitles.size()));
    for (const bool hasCard : {false, true}) {
        win32::UpdateMenuBar(bar, {.hasCard = hasCard});
        for (const win32::CommandRow& row : win32::kCommands) {
            // GetMenuState returns -1 for an identifier found in no menu, so every command must
            // appear somewhere in the bar.
            const UINT state = GetMenuState(bar, static_cast<UINT>(row.command), MF_BYCOMMAND);
            ASSERT_NE(state, static_cast<UINT>(-1)) << "not in the menus";
            const bool offered = (state & MF_GRAYED) == 0;
            // With only hasCard set, a command is offered when it needs nothing, or needs a card
            // and one is there; any other need stays grey in both passes.
            EXPECT_EQ(offered, (hasCard && row.needs == win32::Needs::Card) ||
                                   row.needs == win32::Needs::Nothing);
            // Enabled must agree with the greying UpdateMenuBar applies.
            EXPECT_EQ(offered, win32::Enabled(row, {.hasCard = hasCard}));
        }
    }
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(win32::Command::SaveAs), text, 64, MF_BYCOMMAND);
    // The menu text keeps the label's "&" mnemonic and ends in a tab and the key.
    EXPECT_STREQ(text, L"Save &As...\tCtrl+Shift+S");
    DestroyMenu(bar);
}

// The edits are offered for what is selected and for the history, and only with a card: the
// state a card no longer shown left behind offers nothing.
TEST(ViewerCommands, OfferEachEditForWhatItApplies) {
    using win32::Command;
    // Each case lists the edits it expects offered; any edit not listed must be grey.
    const struct {
        const char* what;
        win32::ViewState state;
        std::vector<Command> offered;
    } cases[] = {
        {"nothing selected", {.hasCard = true}, {}},
        {"a save in use", {.hasCard = true, .saveInUse = true}, {Command::Export, Command::Delete}},
        {"a deleted save",
         {.hasCard = true, .deletedSave = true},
         {Command::Export, Command::Restore}},
        {"both",
         {.hasCard = true, .saveInUse = true, .deletedSave = true},
         {Command::Export, Command::Delete, Command::Restore}},
        {"an edit made", {.hasCard = true, .undoName = "Delete A"}, {Command::Undo}},
        {"an edit taken back", {.hasCard = true, .redoName = "Delete A"}, {Command::Redo}},
        {"no card",
         {.saveInUse = true, .deletedSave = true, .undoName = "Delete A", .redoName = "B"},
         {}},
    };
    // Only these five commands are checked against the cases.
    const Command edits[] = {Command::Export, Command::Delete, Command::Restore, Command::Undo,
                             Command::Redo};
    for (const auto& c : cases) {
        for (const Command command : edits) {
            const bool expected =
                std::find(c.offered.begin(), c.offered.end(), command) != c.offered.end();
            // The lookup is dereferenced unchecked; the test before this one already requires
            // every command to be found.
            EXPECT_EQ(win32::Enabled(*win32::FindCommand(static_cast<WORD>(command)), c.state),
                      expected)
                << c.what << ", command " << static_cast<int>(command);
        }
    }

    // Undo and Redo name their edits in the menu, an "&" of a name shown as itself.
    HMENU bar = win32::MakeMenuBar();
    // An undo name holding an "&" must appear with it doubled, so the menu shows the character
    // instead of underlining the next one.
    win32::UpdateMenuBar(bar, {.hasCard = true, .undoName = "Delete R&D"});
    wchar_t text[64] = {};
    GetMenuStringW(bar, static_cast<UINT>(Command::Undo), text, 64, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"&Undo Delete R&&D\tCtrl+Z");
    GetMenuStringW(bar, static_cast<UINT>(Command::Redo), text, 64, MF_BYCOMMAND);
    // Without a redo name, Redo shows its bare label and stays grey.
    EXPECT_STREQ(text, L"&Redo\tCtrl+Shift+Z");
    EXPECT_NE(GetMenuState(bar, static_cast<UINT>(Command::Redo), MF_BYCOMMAND) & MF_GRAYED, 0u);
    DestroyMenu(bar);
}

TEST(ViewerClipboard, EndsEachLineAsWindowsTextDoes) {
    // Each "\n" becomes "\r\n" while tabs stay, and the UTF-8 input comes back as UTF-16.
    EXPECT_EQ(win32::ClipboardText("a\tb\nc\n"), L"a\tb\r\nc\r\n");
    // Non-ASCII text keeps its characters across the conversion.
    EXPECT_EQ(win32::ClipboardText("おーちゃん\t\n"), L"おーちゃん\t\r\n");
    EXPECT_EQ(win32::ClipboardText(""), L"");
}

// The face chosen is the first of kJapaneseFaces that is installed, in that list's order rather
// than the installed list's: the cases put Yu Gothic UI before Meiryo UI before MS UI Gothic. When
// none is installed the result is empty, and "Yu Gothic" does not count for "Yu Gothic UI".
TEST(ViewerFont, TakesTheFirstJapaneseFaceThatIsThere) {
    const struct {
        std::vector<std::wstring_view> installed;
        std::wstring_view chosen;
    } cases[] = {
        {{L"MS UI Gothic", L"Yu Gothic UI", L"Meiryo UI"}, L"Yu Gothic UI"},
        {{L"MS UI Gothic", L"Meiryo UI"}, L"Meiryo UI"},
        {{L"MS UI Gothic", L"Tahoma"}, L"MS UI Gothic"},
        {{L"Segoe UI", L"Yu Gothic"}, L""},
    };
    for (const auto& c : cases) {
        // A face counts as installed only on an exact match in the case's list.
        const auto installed = [&c](std::wstring_view face) {
            return std::find(c.installed.begin(), c.installed.end(), face) != c.installed.end();
        };
        EXPECT_EQ(win32::ChooseFace(win32::kJapaneseFaces, installed), c.chosen);
    }
}

}  // namespace
