// The parts of the Windows front end that decide something on their own: the dialogs' filter
// list and results, the outline cut from the selector's picture, and texts crossing to UTF-16.

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "selector/selector_layout.h"
#include "win32/dialogs.h"
#include "win32/pictures.h"
#include "win32/text.h"
#include "win32/window_region.h"

namespace {

using namespace std::string_literals;

// Each "|" becomes a NUL, and a "|" after the last pattern adds no empty entry.
TEST(DialogFilter, EveryBarBecomesNulAndTheListEndsInTwo) {
    const std::wstring expected = L"DexDrive Memory Cards (*.gme)\0*.gme\0All files (*.*)\0*.*\0"s;
    // c_str() adds the second NUL that ends the list.
    EXPECT_EQ(win32::DialogFilter(L"DexDrive Memory Cards (*.gme)|*.gme|All files (*.*)|*.*"),
              expected);
    EXPECT_EQ(win32::DialogFilter(L"DexDrive Memory Cards (*.gme)|*.gme|All files (*.*)|*.*|"),
              expected);
    // An empty filter gives a lone NUL; with the one c_str() adds, the list is empty and properly
    // ended.
    EXPECT_EQ(win32::DialogFilter(L""), L"\0"s);
}

// The path is the field's text up to its first NUL, trimmed of spaces on both ends; what follows
// the NUL is ignored, and a field of only spaces gives nothing.
TEST(ChosenPath, IsTheFieldUpToItsEndWithoutOuterSpaces) {
    const struct {
        std::wstring field;
        std::wstring chosen;
    } cases[] = {
        {L"C:\\cards\\a.mcd\0garbage"s, L"C:\\cards\\a.mcd"},
        {L"  C:\\my cards\\a b.mcd  \0"s, L"C:\\my cards\\a b.mcd"},
        {L"      \0"s, L""},
        {L""s, L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::ChosenPath(c.field), c.chosen);
    }
}

// A field with one string before its double NUL is a whole path; with more, the first string is
// the folder and each later one a name joined to it with a backslash. Reading stops at the first
// empty string, so text after it is dropped.
TEST(ChosenPaths, AreTheOnePathOrTheFolderJoinedToEachName) {
    const struct {
        std::wstring field;
        std::vector<std::wstring> chosen;
    } cases[] = {
        {L"C:\\cards\\a.mcs\0\0"s, {L"C:\\cards\\a.mcs"}},
        {L"C:\\cards\0a.mcs\0b c.psv\0\0garbage"s, {L"C:\\cards\\a.mcs", L"C:\\cards\\b c.psv"}},
        // At a drive's root the folder ends in its separator already.
        {L"C:\\\0a.mcs\0b.mcd\0\0"s, {L"C:\\a.mcs", L"C:\\b.mcd"}},
        // A field that fills its room to the end, without the second NUL.
        {L"Z:\\x\0a.mcs"s, {L"Z:\\x\\a.mcs"}},
        {L"\0\0"s, {}},
        {L""s, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::ChosenPaths(c.field), c.chosen);
    }
}

// The third path holds a four-byte UTF-8 sequence, which needs a surrogate pair in UTF-16; the
// empty string must survive too.
TEST(Text, NamesOutsideAnyCodePageSurviveBothWays) {
    for (const std::string& utf8 :
         {"C:\\карты\\игра.mem"s, "Z:\\セーブ\\カード.gme"s, "D:\\\xF0\x9F\x8E\xAE.mcd"s, ""s}) {
        EXPECT_EQ(win32::Utf8(win32::Wide(utf8)), utf8);
    }
    // A two-byte UTF-8 sequence becomes one UTF-16 unit.
    EXPECT_EQ(win32::Wide("\xD0\xBA"), L"\u043A");
}

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kNearWhite = 0xFFFEFFFF;  // RGB(254, 255, 255)

// The height is the pixel count divided by the width, so a partial last row is dropped.
win32::Pixels Picture(int width, std::vector<std::uint32_t> argb) {
    const int height = static_cast<int>(argb.size()) / width;
    return {width, height, std::move(argb)};
}

// Expected runs read as first column, column after the last, and row. Matching is exact on red,
// green and blue and ignores alpha: a pixel one off in red is kept, and white with an alpha of 0
// is cut.
TEST(TransparentRuns, CutExactlyTheTransparentColourRowByRow) {
    using Runs = std::vector<win32::PixelRun>;
    const struct {
        const char* what;
        win32::Pixels picture;
        Runs runs;
    } cases[] = {
        {"a run of one pixel", Picture(3, {kBlack, kWhite, kBlack}), Runs{{1, 2, 0}}},
        {"a run up to the right edge", Picture(3, {kBlack, kWhite, kWhite}), Runs{{1, 3, 0}}},
        {"a row transparent all along", Picture(2, {kWhite, kWhite, kBlack, kBlack}),
         Runs{{0, 2, 0}}},
        {"no tolerance", Picture(2, {kNearWhite, kBlack}), Runs{}},
        {"white inside black", Picture(5, {kBlack, kWhite, kBlack, kWhite, kBlack}),
         Runs{{1, 2, 0}, {3, 4, 0}}},
        {"alpha aside", Picture(1, {0x00FFFFFF}), Runs{{0, 1, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win32::TransparentRuns(c.picture, 0xFFFFFF), c.runs) << c.what;
    }
}

// GetRegionData is called once for the size and once to fill the buffer. A region's rectangles do
// not overlap, so their areas add up to the region's; the sum is kept in 64 bits.
std::int64_t RegionArea(HRGN region) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    GetRegionData(region, size, data);
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    std::int64_t area = 0;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        area += std::int64_t{rects[i].right - rects[i].left} * (rects[i].bottom - rects[i].top);
    }
    return area;
}

class SelectorOutline : public ::testing::Test {
  protected:
    // COM is initialised before each test and released after it, around the picture decoding.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    static win32::Pixels Background() {
        // The picture is read from the folder the build names in MEMCARD_ASSETS_DIR.
        std::ifstream file(MEMCARD_ASSETS_DIR "/selector_background.png", std::ios::binary);
        const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(file), {}};
        return win32::DecodePng(png);
    }
};

TEST_F(SelectorOutline, KeepsExactlyTheBlackPixelsOfTheBackground) {
    const win32::Pixels picture = Background();
    ASSERT_EQ(picture.width, selector::kClientWidth);
    ASSERT_EQ(picture.height, selector::kClientHeight);
    // The cut-out is made of 592 row runs of the transparent colour.
    EXPECT_EQ(win32::TransparentRuns(picture, selector::kTransparentColour).size(), 592u);
    for (const int scale : {1, 2}) {
        HRGN region = win32::RegionFromPicture(picture, selector::kTransparentColour, scale);
        ASSERT_NE(region, nullptr);
        // Scaling multiplies both sides, so the area grows by the scale squared: 25812 at 1,
        // 103248 at 2.
        EXPECT_EQ(RegionArea(region), 25812 * scale * scale) << "scale " << scale;
        // The label's pad is an island of the outline; a cut-out corner is not in it.
        EXPECT_TRUE(PtInRegion(region, 150 * scale, 145 * scale));
        EXPECT_FALSE(PtInRegion(region, 40 * scale, 40 * scale));
        DeleteObject(region);
    }
}

TEST_F(SelectorOutline, NothingToReadGivesNoRegion) {
    // 100 bytes of one repeated value are no PNG, and decoding them gives an empty picture.
    EXPECT_TRUE(win32::DecodePng(std::vector<std::uint8_t>(100, 0x42)).empty());
    // An empty picture gives no region at all rather than an empty one.
    EXPECT_EQ(win32::RegionFromPicture(win32::Pixels{}, 0xFFFFFF, 1), nullptr);
}

}  // namespace
