/*
 * Checks the rule that names a converted card: a name that ends in the given ending, in any letter
 * case, has that ending replaced by the new extension, and any other name gets a dot and the
 * extension appended. The rule is checked both on UTF-8 text and on a path in the platform's own
 * encoding. On Windows, the test also covers how any UTF-16 path becomes UTF-8 for display.
 * DeriveFolder keeps a text up to its last separator, and a text without one is taken as the
 * folder itself.
 */
#include "core/output_name.h"

#include <gtest/gtest.h>

namespace {

using core::DeriveFolder;
using core::OutputNameFor;

// The ending carries its leading dot and the extension does not, as in ".mem" and "gme"; expected
// is the whole output name.
struct NameCase {
    const char* name;
    const char* ending;
    const char* extension;
    const char* expected;
};

// Lets gtest print a case by its input name, not by the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputNameTest : public testing::TestWithParam<NameCase> {};

// For example, "GAME.MEM" with ending ".mem" gives "GAME.gme": the ending matches regardless of
// case, and the rest keeps its own case. "game.mem.bak" does not end in ".mem", so it becomes
// "game.mem.bak.gme".
TEST_P(OutputNameTest, ReplacesTheEndingOrAddsTheExtension) {
    const NameCase& c = GetParam();
    // The string_view argument picks the text overload; the next check runs the path overload on
    // the same case.
    EXPECT_EQ(OutputNameFor(std::string_view(c.name), c.ending, c.extension), c.expected);
    // The same rule on a path in the platform's encoding.
    EXPECT_EQ(core::OutputPathFor(core::PathFromUtf8(c.name), c.ending, c.extension),
              core::PathFromUtf8(c.expected));
}

// Edge cases: a name that is only the ending, ".mem", becomes ".gme"; "mem" has no dot, so it is
// not the ending; the empty name still gets ".mem".
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNameTest,
    testing::Values(NameCase{"game.mem", ".mem", "gme", "game.gme"},
                    NameCase{"GAME.MEM", ".mem", "gme", "GAME.gme"},
                    NameCase{"Game.mEm", ".mem", "mcd", "Game.mcd"},
                    NameCase{"game.dat", ".mem", "mcd", "game.dat.mcd"},
                    NameCase{"game.mem.bak", ".mem", "gme", "game.mem.bak.gme"},
                    NameCase{"gamemem", ".mem", "gme", "gamemem.gme"},
                    NameCase{".mem", ".mem", "gme", ".gme"},
                    NameCase{"mem", ".mem", "gme", "mem.gme"}, NameCase{"", ".mcd", "mem", ".mem"},
                    NameCase{"/cards/game.mem", ".mem", "mcd", "/cards/game.mcd"},
                    NameCase{"spiel.gme", ".gme", "mcd", "spiel.mcd"},
                    NameCase{"\xc3\x9c"
                             "ber.GME",
                             ".gme", "mem",
                             "\xc3\x9c"
                             "ber.mem"}));

#ifndef _WIN32
// A POSIX path holds raw bytes, so bytes that are not valid UTF-8 must pass through native()
// unchanged; only the ending is swapped.
TEST(OutputPathFor, NamesThatAreNotValidTextKeepTheirBytes) {
    const std::filesystem::path name(std::string("\xff\xfe card.MEM"));
    EXPECT_EQ(core::OutputPathFor(name, ".mem", "gme").native(), std::string("\xff\xfe card.gme"));
}
#else
// Windows names are UTF-16 and need not be valid: a lone surrogate shows as U+FFFD.
TEST(PathToDisplay, GivesUtf8ForEveryWindowsName) {
    // Each lone surrogate, whether high, low or the whole name, becomes one replacement character,
    // while the valid pair in the fourth case becomes a single four-byte character.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"C:\\cards\\a.gme", "C:\\cards\\a.gme"},
        {L"\u00dcber.gme",
         "\xc3\x9c"
         "ber.gme"},
        {L"\u30bb\u30fc\u30d6.gme", "\xe3\x82\xbb\xe3\x83\xbc\xe3\x83\x96.gme"},
        {L"\U0001F3AE.gme", "\xf0\x9f\x8e\xae.gme"},  // a surrogate pair
        {std::wstring(L"a\xD800z.gme"), "a\xef\xbf\xbdz.gme"},
        {std::wstring(L"a\xDC00"), "a\xef\xbf\xbd"},
        {std::wstring(L"\xD800"), "\xef\xbf\xbd"},
    };
    // The expected UTF-8 is streamed into the failure message, so a failing row can be identified.
    for (const auto& [wide, utf8] : cases) {
        EXPECT_EQ(core::PathToDisplay(std::filesystem::path(wide)), utf8) << utf8;
    }
}
#endif

// The text is the input, and the folder is what DeriveFolder must return for it.
struct FolderCase {
    const char* text;
    const char* folder;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.text;
}

class DeriveFolderTest : public testing::TestWithParam<FolderCase> {};

// A trailing separator is kept: "/cards/" stays "/cards/", while "/cards" drops back to "/".
TEST_P(DeriveFolderTest, KeepsTheTextUpToItsLastSeparator) {
    EXPECT_EQ(DeriveFolder(GetParam().text), GetParam().folder);
}

#ifndef _WIN32
// On POSIX only '/' separates, so "cards" and even a Windows-style path are treated as folders and
// get '/' appended.
INSTANTIATE_TEST_SUITE_P(Posix, DeriveFolderTest,
                         testing::Values(FolderCase{"/cards/a.mcd", "/cards/"},
                                         FolderCase{"/cards/", "/cards/"},
                                         FolderCase{"/cards", "/"}, FolderCase{"/", "/"},
                                         FolderCase{"cards", "cards/"},
                                         FolderCase{"a b/c d.mcd", "a b/"},
                                         // A backslash is an ordinary character here.
                                         FolderCase{"C:\\cards\\a.mcd", "C:\\cards\\a.mcd/"},
                                         FolderCase{"x/C:\\a.mcd", "x/"}));
#else
// "C:" becomes "C:\\", and "C:\\cards/a.mcd" cuts at its last backslash, giving "C:\\", because
// '/' is not a separator here.
INSTANTIATE_TEST_SUITE_P(
    Windows, DeriveFolderTest,
    testing::Values(FolderCase{"C:\\cards\\a.mcd", "C:\\cards\\"},
                    FolderCase{"C:\\cards\\", "C:\\cards\\"},
                    FolderCase{"C:\\cards", "C:\\"},  // the root of drive C
                    FolderCase{"C:\\", "C:\\"}, FolderCase{"C:", "C:\\"},
                    FolderCase{"cards", "cards\\"},  // relative to the current folder
                    FolderCase{"..\\a.mcd", "..\\"},
                    FolderCase{"\\\\server\\share\\a.mcd", "\\\\server\\share\\"},
                    // Only the backslash separates folders.
                    FolderCase{"C:/cards/a.mcd", "C:/cards/a.mcd\\"},
                    FolderCase{"C:\\cards/a.mcd", "C:\\"},
                    FolderCase{"\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd1\x8b\\a.gme",
                               "\xd0\x9a\xd0\xb0\xd1\x80\xd1\x82\xd1\x8b\\"}));
#endif

}  // namespace
