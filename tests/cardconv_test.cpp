// cardconv as a real process over real folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_cardconv.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::Cardconv;
using testsupport::Outcome;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The folder's text ending in the platform's separator: the folder itself.
std::string Slash(const fs::path& folder) {
    // Appending one preferred separator turns a folder path into text that batch reads as the
    // folder itself, as opposed to a path naming a card inside it.
    return folder.string() + static_cast<char>(fs::path::preferred_separator);
}

fs::path Sample(const char* name) {
    return testsupport::SamplesDir() / name;
}

TEST(Cardconv, ConvertsASampleByteExactly) {
    TempDir dir;
    const fs::path source = dir / "castle.gme";
    // The copy is converted in place, so the sample folder is never written to.
    fs::copy_file(Sample("castlevania-symphony-of-the-night.1782.gme"), source);
    const Bytes dex = ReadFile(source);

    // With no -o, the output is written beside the source under the target's extension: castle.gme
    // becomes castle.mcd.
    const Outcome outcome =
        Cardconv({"convert", "--from", "dexdrive", "--to", "mcd", source.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // The mcd output must equal the gme file with its first 3904 bytes dropped, and the source
    // must be left unchanged.
    EXPECT_EQ(ReadFile(dir / "castle.mcd"), Bytes(dex.begin() + 3904, dex.end()));
    EXPECT_EQ(ReadFile(source), dex);

    // The bleem source is the .mcd just written; -o names an output with no extension, so --to
    // alone picks the format.
    const Outcome named = Cardconv({"convert", "--from", "bleem", "--to", "gme",
                                    (dir / "castle.mcd").string(), "-o", (dir / "back").string()});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    const Bytes back = ReadFile(dir / "back");
    // Only the bytes from 3904 on are compared, since the header written back need not match the
    // sample's.
    EXPECT_EQ(Bytes(back.begin() + 3904, back.end()), Bytes(dex.begin() + 3904, dex.end()));
}

TEST(Cardconv, BatchConvertsTheSamplesAndNamesWhatItRejects) {
    TempDir dir;
    // Only the .gme samples are copied, so the batch sees every gme sample and nothing else.
    for (const auto& entry : fs::directory_iterator(testsupport::SamplesDir())) {
        if (entry.path().extension() == ".gme") {
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
        }
    }
    // The path names a file "x" that does not exist; batch takes the folder that holds it, so
    // every copied card is converted. The count expects seven .gme samples.
    const Outcome good = Cardconv({"batch", "--from", "gme", "--to", "vgs", (dir / "x").string()});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(good.out.find("\n7 Files Processed\n"), std::string::npos) << good.out;
    const Bytes digimon = ReadFile(dir / "digimon-world.21133.gme");
    const Bytes vgs = ReadFile(dir / "digimon-world.21133.mem");
    // 131136 bytes is 64 bytes before the card plus the 131072-byte image, since everything from
    // byte 64 on matches the gme file past its 3904-byte header.
    ASSERT_EQ(vgs.size(), 131136u);
    EXPECT_EQ(Bytes(vgs.begin() + 64, vgs.end()), Bytes(digimon.begin() + 3904, digimon.end()));

    // A 5000-byte file is no card, so it must be rejected by name while the other seven still
    // convert, and the run ends with exit code 1.
    WriteFile(dir / "junk.gme", Bytes(5000, 0x11));
    const Outcome bad = Cardconv({"batch", "--from", "gme", "--to", "bleem", Slash(dir.path())});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("junk.gme: rejected"), std::string::npos) << bad.err;
    EXPECT_NE(bad.out.find("7 Files Processed"), std::string::npos) << bad.out;
    EXPECT_FALSE(fs::exists(dir / "junk.mcd"));
}

TEST(Cardconv, RejectedSingleFileWritesNothing) {
    TempDir dir;
    // The file has a VGS file's size but all-zero content, so the header check rejects it. The
    // failure must leave no partial .mcd behind.
    WriteFile(dir / "odd.mem", Bytes(131136, 0));
    const Outcome outcome =
        Cardconv({"convert", "--from", "mem", "--to", "mcd", (dir / "odd.mem").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find("odd.mem: rejected: not a VGS header"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(fs::exists(dir / "odd.mcd"));
}

struct UsageCase {
    std::vector<std::string> args;
    int exitCode;
};

TEST(Cardconv, UsageErrorsAndGnuOptions) {
    // Exit code 2 marks a usage error; the cases cover no arguments, an unknown command, a missing
    // --to, the same format twice, an unknown format, a missing source, too many operands for -o,
    // and an option batch does not take.
    const std::vector<UsageCase> cases{
        {{}, 2},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"frobnicate"}, 2},
        {{"batch", "--from", "mcd", "/tmp/"}, 2},
        {{"batch", "--from", "mcd", "--to", "mcd", "/tmp/"}, 2},
        {{"batch", "--from", "floppy", "--to", "mcd", "/tmp/"}, 2},
        {{"convert", "--from", "mcd", "--to", "gme"}, 2},
        {{"convert", "--from", "mcd", "--to", "gme", "-o", "c", "a", "b"}, 2},
        {{"batch", "--from", "mcd", "--to", "gme", "--verbose", "/tmp/"}, 2},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Cardconv(c.args);
        // The arguments are joined only to label a failing case in the test output.
        std::string joined;
        for (const auto& arg : c.args) {
            joined += arg + " ";
        }
        EXPECT_EQ(outcome.exitCode, c.exitCode) << joined;
        // A usage error must print the usage text on stderr, while --help and --version must print
        // something on stdout.
        if (c.exitCode == 2) {
            EXPECT_NE(outcome.err.find("Usage: cardconv"), std::string::npos) << joined;
        } else {
            EXPECT_FALSE(outcome.out.empty()) << joined;
        }
    }
}

#ifndef _WIN32
// A name may hold line ends, tabs and terminal escapes: each report stays on its one line, and no
// escape sequence reaches the terminal.
TEST(Cardconv, ShowsTheControlCharactersOfNamesEscaped) {
    TempDir dir;
    // The first name holds a line feed and an ESC sequence and only 10 bytes, so it is rejected;
    // the second holds a tab and a whole card, so it converts.
    WriteFile(dir.path() / fs::path(std::string("new\nline\x1b[2J.mcd")), Bytes(10, 1));
    WriteFile(dir.path() / fs::path(std::string("tab\there.mcd")), testsupport::MakeCardImage());
    const std::string folder = dir.path().string() + "/";
    const Outcome outcome = Cardconv({"batch", "--from", "mcd", "--to", "gme", folder});
    EXPECT_EQ(outcome.exitCode, 1);
    // In the rejection, the line feed shows as \n and ESC as \x1B, so the message stays on one
    // line with no raw escape byte.
    EXPECT_EQ(outcome.err,
              "cardconv: " + folder +
                  "new\\nline\\x1B[2J.mcd: rejected: size is 10 bytes, expected 131072\n");
    // The converted card's tab shows as \t in both the source and output names, followed by the
    // count of 1.
    EXPECT_EQ(outcome.out,
              folder + "tab\\there.mcd -> " + folder + "tab\\there.gme\n1 Files Processed\n");
}
#endif

#ifdef _WIN32
std::string Utf8(const fs::path& path) {
    // The UTF-8 bytes of the path are copied as chars, so the names can be passed as ordinary
    // argument strings.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Folders and names in other scripts reach cardconv whole only through the UTF-16 command line.
TEST(Cardconv, ConvertsAFolderGivenAsAWindowsPath) {
    TempDir dir;
    // The folder and card names are in Cyrillic and Japanese script, so they survive only if
    // arguments are read as UTF-16.
    const fs::path cards = dir.path() / fs::path(u8"\u041a\u0430\u0440\u0442\u044b");
    fs::create_directory(cards);
    const fs::path card = cards / fs::path(u8"\u30bb\u30fc\u30d6.gme");
    fs::copy_file(Sample("castlevania-symphony-of-the-night.1782.gme"), card);
    const Bytes dex = ReadFile(card);
    const Bytes image(dex.begin() + 3904, dex.end());

    // The card names its folder; the folder is itself however it is typed, and its cards are
    // shown under it as it was typed.
    struct Case {
        std::string text;
        std::string folderShown;
    };
    // A card path, a folder ending in a backslash, or a bare folder all show the folder with a
    // backslash; only a trailing forward slash is shown as typed.
    const std::string backslashed = Utf8(cards) + "\\";
    const std::vector<Case> cases{
        {Utf8(card), backslashed},
        {backslashed, backslashed},
        {Utf8(cards), backslashed},
        {Utf8(cards) + "/", Utf8(cards) + "/"},
    };
    for (const auto& c : cases) {
        // The previous case's output is removed, so each read below sees only the file this case
        // wrote.
        fs::remove(cards / fs::path(u8"\u30bb\u30fc\u30d6.mcd"));
        const Outcome outcome = Cardconv({"batch", "--from", "gme", "--to", "mcd", c.text});
        EXPECT_EQ(outcome.exitCode, 0) << c.text << outcome.err;
        EXPECT_NE(outcome.out.find("1 Files Processed"), std::string::npos)
            << c.text << outcome.out;
        EXPECT_EQ(ReadFile(cards / fs::path(u8"\u30bb\u30fc\u30d6.mcd")), image) << c.text;
        EXPECT_NE(outcome.out.find(c.folderShown + "\u30bb\u30fc\u30d6.mcd"), std::string::npos)
            << outcome.out;
    }

    // The output name mixes a Greek letter and a space, and its .mem extension must match --to
    // vgs.
    const fs::path output = cards / fs::path(u8"\u03a9 card.mem");
    const Outcome single =
        Cardconv({"convert", "--from", "gme", "--to", "vgs", Utf8(card), "-o", Utf8(output)});
    EXPECT_EQ(single.exitCode, 0) << single.err;
    const Bytes vgs = ReadFile(output);
    ASSERT_EQ(vgs.size(), 131136u);
    EXPECT_EQ(Bytes(vgs.begin() + 64, vgs.end()), image);
}
#endif

}  // namespace
