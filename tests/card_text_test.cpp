// Titles and DexDrive comments as a person reads them, through the platform's converter.

#include "cardformat/card_text.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testsupport::Bytes;

struct TextCase {
    const char* name;
    Bytes bytes;
    std::string expected;  // UTF-8
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TitleTest : public testing::TestWithParam<TextCase> {};

TEST_P(TitleTest, ReadsAsAPersonReadsIt) {
    EXPECT_EQ(cardformat::decodeTitle(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ShiftJis, TitleTest,
    testing::Values(
        // "ＣＡＳＴＬＥＶＡＮＩＡ－２"
        TextCase{"FullWidthLettersDigitsAndMinus",
                 {0x82, 0x62, 0x82, 0x60, 0x82, 0x72, 0x82, 0x73, 0x82, 0x6B, 0x82, 0x64, 0x82,
                  0x75, 0x82, 0x60, 0x82, 0x6D, 0x82, 0x68, 0x82, 0x60, 0x81, 0x7C, 0x82, 0x51},
                 "CASTLEVANIA-2"},
        // "！" and "～", the first and last full-width forms; "＼" is 0x815F in code page 932.
        TextCase{"FullWidthRangeEnds", {0x81, 0x49, 0x81, 0x60, 0x81, 0x5F}, "!~\\"},
        TextCase{"IdeographicSpaceIsASpace", {'A', 0x81, 0x40, 'B'}, "A B"},
        // "あア漢" and half-width katakana "ｱ"; "ー" (0x815B) is no full-width form.
        TextCase{"KanaAndKanjiStay",
                 {0x82, 0xA0, 0x83, 0x41, 0x8A, 0xBF, 0xB1, 0x81, 0x5B},
                 "あア漢ｱー"},
        // "①" and "纊": Microsoft's additions to Shift-JIS.
        TextCase{"CodePage932Extensions", {0x87, 0x40, 0xED, 0x40}, "①纊"},
        TextCase{"EndsAtTheFirstNul", {'G', 'T', 0, 'X', 'Y'}, "GT"},
        TextCase{"TrailingSpacesGo", {'G', 'T', ' ', 0x81, 0x40, ' ', 0, 0}, "GT"},
        TextCase{"LeadingAndInnerSpacesStay", {' ', 'A', ' ', ' ', 'B'}, " A  B"},
        TextCase{"OnlySpaces", {' ', 0x81, 0x40}, ""}, TextCase{"Empty", {}, ""},
        TextCase{"LeadByteWithoutTrailDecodesOn", {0x81, 0x20, 'A'}, "\uFFFD A"},
        TextCase{"LeadByteAtTheEnd", {'A', 0x81}, "A\uFFFD"},
        TextCase{"LeadByteBeforeTheNul", {'A', 0x82, 0, 0x60}, "A\uFFFD"},
        TextCase{"UnassignedPairDecodesOn", {0x85, 0x40, 'A'}, "\uFFFD@A"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

class CommentTest : public testing::TestWithParam<TextCase> {};

TEST_P(CommentTest, ReadsUtf8ElseWindows1252) {
    EXPECT_EQ(cardformat::decodeComment(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    DexDrive, CommentTest,
    testing::Values(TextCase{"Ascii", {'h', 'i', ' ', '!'}, "hi !"},
                    TextCase{"Utf8", {'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x82, 0xAC}, "café €"},
                    TextCase{"Utf8FourBytes", {0xF0, 0x9F, 0x8E, 0xAE}, "\U0001F3AE"},
                    TextCase{"Windows1252", {'c', 'a', 'f', 0xE9, ' ', 0x80, 0x96}, "café €–"},
                    TextCase{"Utf8CutShortIs1252", {'a', 0xC3}, "aÃ"},
                    TextCase{"Utf8SurrogateIs1252", {0xED, 0xA0, 0x80}, "í\u00A0€"},
                    TextCase{"Utf8OverlongIs1252", {0xC0, 0xAF}, "À¯"},
                    TextCase{"UndefinedIn1252",
                             {0x81, 'a', 0x8D, 0x8F, 0x90, 0x9D},
                             "\uFFFDa\uFFFD\uFFFD\uFFFD\uFFFD"},
                    TextCase{"EndsAtTheFirstNul", {'a', 'b', 0, 0xE9}, "ab"},
                    TextCase{"PaddingOnly", Bytes(256, 0), ""}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

}  // namespace
