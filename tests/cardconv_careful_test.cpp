// cardconv as a careful shell user meets it, on real cards: command lines with the files they
// start from, what each prints and exits with, and what the folder holds afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "cardformat/card_file.h"
#include "cardformat/save_file.h"
#include "run_cardconv.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using cardformat::Container;
using testsupport::Bytes;
using testsupport::Cardconv;
using testsupport::Outcome;
using testsupport::ReadFile;
using testsupport::ReadSample;
using testsupport::TempDir;
using testsupport::WriteFile;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The save the raw sample holds, behind the headers other files give it: an MCS file's is the
// save's directory frame, a cartridge's 54 bytes begin with the save's name.
// The raw sample save in the file of another format, as the save files' writer makes it.
Bytes SaveAs(cardformat::SaveFormat format) {
    const auto read =
        cardformat::readSaveFile(ReadSample("BASLUS-00958GS2-7"), "BASLUS-00958GS2-7");
    return *cardformat::writeSaveFile(std::get<cardformat::SaveFileRead>(read).save, format);
}

// The .vmp sample as a tool that does not sign writes it: its signature's 20 bytes zero.
Bytes Unsigned(Bytes vmp) {
    std::fill_n(vmp.begin() + 0x20, 20, 0);
    return vmp;
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// "@" stands for the folder, with its separator; names are written with "/".
std::string Expand(const std::string& text, const fs::path& folder) {
    std::string expanded;
    for (const char c : text) {
        if (c == '@') {
            expanded += Utf8(folder) + static_cast<char>(fs::path::preferred_separator);
        } else {
            expanded += c == '/' ? static_cast<char>(fs::path::preferred_separator) : c;
        }
    }
    return expanded;
}

std::optional<cardformat::CardFile> CardIn(const Bytes& bytes, const fs::path& name) {
    auto read = cardformat::ReadCardFile(bytes, name.extension().string());
    if (!std::holds_alternative<cardformat::CardFile>(read)) {
        return std::nullopt;
    }
    return std::get<cardformat::CardFile>(std::move(read));
}

struct Placed {
    std::string name;  // a name ending in "/" is an empty folder
    Bytes bytes = {};
};

// A file of the folder after the run.
struct After {
    std::string name;
    // Empty: the bytes placed under `name`, unchanged. Otherwise the card image of the file
    // placed under this name, in `container`, `size` bytes long where one is given.
    std::string cardOf = {};
    std::optional<Container> container = std::nullopt;
    std::size_t size = 0;
};

struct Case {
    const char* what;
    std::vector<Placed> files;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;  // whole; of a usage error, the first line
    std::vector<After> after;
    std::vector<std::string> absent = {};
};

const Placed* PlacedNamed(const std::vector<Placed>& files, const std::string& name) {
    const auto found = std::ranges::find(files, name, &Placed::name);
    return found == files.end() ? nullptr : &*found;
}

void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const Placed& placed : c.files) {
        const fs::path path = dir.path() / fs::path(Expand(placed.name, {})).relative_path();
        if (placed.name.ends_with('/')) {
            fs::create_directories(path);
        } else {
            fs::create_directories(path.parent_path());
            WriteFile(path, placed.bytes);
        }
    }
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(Expand(arg, dir.path()));
    }
    const Outcome outcome = Cardconv(args);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    EXPECT_EQ(outcome.out, Expand(c.out, dir.path()));
    const std::string err =
        c.exitCode == 2 ? outcome.err.substr(0, outcome.err.find('\n') + 1) : outcome.err;
    EXPECT_EQ(err, Expand(c.err, dir.path()));

    const auto inFolder = [&](const std::string& name) {
        return fs::path(Expand("@" + name, dir.path()));
    };
    for (const After& after : c.after) {
        SCOPED_TRACE(after.name);
        const fs::path file = inFolder(after.name);
        ASSERT_TRUE(fs::is_regular_file(file));
        if (after.cardOf.empty()) {
            EXPECT_EQ(ReadFile(file), PlacedNamed(c.files, after.name)->bytes);
            continue;
        }
        const auto card = CardIn(ReadFile(file), file);
        ASSERT_TRUE(card) << "no card in " << after.name;
        const Placed* source = PlacedNamed(c.files, after.cardOf);
        ASSERT_TRUE(source) << after.cardOf;
        const auto sourceCard = CardIn(source->bytes, after.cardOf);
        ASSERT_TRUE(sourceCard) << after.cardOf;
        EXPECT_EQ(card->card.image, sourceCard->card.image);
        EXPECT_EQ(card->located.container, after.container);
        if (card->located.container == Container::Vmp) {
            EXPECT_EQ(card->signature, cardformat::VmpSignatureStatus::Valid);
        }
        if (after.size != 0) {
            EXPECT_EQ(fs::file_size(file), after.size);
        }
    }
    for (const std::string& name : c.absent) {
        EXPECT_FALSE(fs::exists(inFolder(name))) << name;
    }
}

TEST(CardconvCareful, AnswersEachCommandLineAsAShellUserExpects) {
    const Bytes castle = ReadSample("castlevania-symphony-of-the-night.1782.gme");
    const Bytes tenSaves = ReadSample("MemoryCard2-1.mcd");
    const Bytes m1 = ReadSample("m1.mcd");
    const Bytes fighter = ReadSample("street-fighter-ex2-plus.17782.mcr");
    const Bytes suikoden = Unsigned(ReadSample("suikoden-2.psp-signature.vmp"));
    const std::string warnUnsigned =
        "cardconv: @s.vmp: warning: the .vmp file is not signed: a PSP or Vita will refuse it; "
        "its card was converted all the same\n";
    const std::string single =
        "a single save (BASLUS-00958GS2-7, 2 blocks), not a card: `cardconv import CARD FILE` "
        "puts it on a card\n";

    const Case cases[] = {
        // No card replaced unasked.
        {"an output that holds another card is kept",
         {{"game.gme", castle}, {"game.mcd", tenSaves}},
         {"convert", "--to", "mcd", "@game.gme"},
         1,
         "",
         "cardconv: @game.mcd: not written: it holds a different card (10 saves); --force "
         "replaces it\n",
         {{"game.mcd"}}},
        {"--force replaces it",
         {{"game.gme", castle}, {"game.mcd", tenSaves}},
         {"convert", "-f", "--to", "mcd", "@game.gme"},
         0,
         "@game.gme -> @game.mcd\n",
         "",
         {{"game.mcd", "game.gme", Container::Raw}}},
        {"a batch keeps another card too",
         {{"game.mcd", m1}, {"game.gme", castle}},
         {"batch", "--from", "mcd", "--to", "gme", "@"},
         1,
         "0 Files Processed\n1 Files Could Not Be Written\n",
         "cardconv: @game.gme: not written: it holds a different card (2 saves); --force replaces "
         "it\n",
         {{"game.gme"}}},
        {"a batch with --force replaces it",
         {{"game.mcd", m1}, {"game.gme", castle}},
         {"batch", "--force", "--from", "mcd", "--to", "gme", "@"},
         0,
         "@game.mcd -> @game.gme\n1 Files Processed\n",
         "",
         {{"game.gme", "game.mcd", Container::DexDrive}}},
        {"-o naming the source needs no --force while its card stays",
         {{"s.vmp", suikoden}},
         {"convert", "--to", "vmp", "@s.vmp", "-o", "@s.vmp"},
         0,
         "@s.vmp -> @s.vmp\n",
         warnUnsigned,
         {{"s.vmp", "s.vmp", Container::Vmp}}},

        // Folders as folders.
        {"a folder typed without its separator is that folder",
         {{"cards/one.gme", castle}},
         {"batch", "--to", "mcd", "@cards"},
         0,
         "@cards/one.gme -> @cards/one.mcd\n1 Files Processed\n",
         "",
         {{"cards/one.mcd", "cards/one.gme", Container::Raw}}},

        // Two sources, one output: the first by name wins.
        {"the first of two sources of one output wins, the other says so",
         {{"card.mcd", m1}, {"card.gme", castle}},
         {"batch", "--to", "vmp", "@"},
         1,
         "@card.gme -> @card.vmp\n1 Files Processed\n1 Files Could Not Be Written\n",
         "cardconv: @card.mcd: @card.vmp is the output of @card.gme already\n",
         {{"card.vmp", "card.gme", Container::Vmp}}},

        // The same format written anew on request.
        {"a .vmp is signed anew under -o's name",
         {{"s.vmp", suikoden}},
         {"convert", "--to", "vmp", "@s.vmp", "-o", "@signed.vmp"},
         0,
         "@s.vmp -> @signed.vmp\n",
         warnUnsigned,
         {{"s.vmp"}, {"signed.vmp", "s.vmp", Container::Vmp}}},
        {"without -o the output would be the source",
         {{"s.vmp", suikoden}},
         {"convert", "--to", "vmp", "@s.vmp"},
         1,
         "",
         "cardconv: @s.vmp: not written: it is one of the sources; name the output with -o (the "
         "source itself to write it anew)\n",
         {{"s.vmp"}}},
        {"a DexDrive file cut short is made whole",
         {{"cut.gme", ReadSample("castlevania-symphony-of-the-night.1368.gme")}},
         {"convert", "--to", "gme", "@cut.gme", "-o", "@whole.gme"},
         0,
         "@cut.gme -> @whole.gme\n",
         "",
         {{"whole.gme", "cut.gme", Container::DexDrive, 134976}}},
        {"a bare image named .gme takes the name of its format",
         {{"tony.gme", ReadSample("tony-hawks-pro-skater-4.24197.gme")}},
         {"convert", "--to", "mcd", "@tony.gme"},
         0,
         "@tony.gme -> @tony.mcd\n",
         "",
         {{"tony.gme"}, {"tony.mcd", "tony.gme", Container::Raw}}},

        // Words first.
        {"text is no card",
         {{"notes.mcd", Text("junk\n")}},
         {"check", "@notes.mcd"},
         1,
         "",
         "cardconv: @notes.mcd: not a memory card: 5 bytes of text\n",
         {}},
        {"other bytes are no card, and those found are shown",
         {{"junk.gme", Bytes(5000, 0x11)}},
         {"convert", "--to", "mcd", "@junk.gme"},
         1,
         "",
         "cardconv: @junk.gme: not a memory card: 5000 bytes without a card image (\"MC\" and four "
         "zero bytes) where a card file holds one (at 0: 11 11 11 11 11 11, at 64: 11 11 11 11 11 "
         "11, at 128: 11 11 11 11 11 11, at 3904: 11 11 11 11 11 11)\n",
         {},
         {"junk.mcd"}},
        {"a raw save is a single save",
         {{"BASLUS-00958GS2-7", ReadSample("BASLUS-00958GS2-7")}},
         {"info", "@BASLUS-00958GS2-7"},
         1,
         "",
         "cardconv: @BASLUS-00958GS2-7: " + single,
         {}},
        {"a PS3 save is a single save",
         {{"save.PSV", ReadSample("BASLUS-009584753322D37.PSV")}},
         {"check", "@save.PSV"},
         1,
         "",
         "cardconv: @save.PSV: " + single,
         {}},
        {"an MCS save is a single save",
         {{"save.mcs", SaveAs(cardformat::SaveFormat::Mcs)}},
         {"convert", "--to", "gme", "@save.mcs"},
         1,
         "",
         "cardconv: @save.mcs: " + single,
         {},
         {"save.gme"}},
        {"a save given where a card is edited is said to be one",
         {{"save.mcs", SaveAs(cardformat::SaveFormat::Mcs)}},
         {"export", "@save.mcs"},
         1,
         "",
         "cardconv: @save.mcs: " + single,
         {{"save.mcs"}}},
        {"a cartridge's save is a single save",
         {{"save.mcb", SaveAs(cardformat::SaveFormat::Mcb)}},
         {"check", "@save.mcb"},
         1,
         "",
         "cardconv: @save.mcb: " + single,
         {}},

        // Names as people type them.
        {"a format in capitals",
         {{"castle.mcr", fighter}},
         {"convert", "--to", "GME", "@castle.mcr"},
         0,
         "@castle.mcr -> @castle.gme\n",
         "",
         {{"castle.gme", "castle.mcr", Container::DexDrive}}},
        {"a format with its dot",
         {{"castle.mcr", fighter}},
         {"convert", "--to=.mem", "@castle.mcr"},
         0,
         "@castle.mcr -> @castle.mem\n",
         "",
         {{"castle.mem", "castle.mcr", Container::Vgs}}},
        {"-o's extension stands for --to",
         {{"castle.mcr", fighter}},
         {"convert", "@castle.mcr", "-o", "@out.GME"},
         0,
         "@castle.mcr -> @out.GME\n",
         "",
         {{"out.GME", "castle.mcr", Container::DexDrive}}},
        {"-o's extension names another format than --to",
         {{"castle.mcr", fighter}},
         {"convert", "--to", "gme", "@castle.mcr", "-o", "@out.mem"},
         2,
         "",
         "cardconv: -o @out.mem names a vgs file, and --to a dexdrive file\n",
         {},
         {"out.mem"}},
        {"-o an existing folder puts the output there",
         {{"castle.mcr", fighter}, {"out/"}},
         {"convert", "--to", "gme", "@castle.mcr", "-o", "@out"},
         0,
         "@castle.mcr -> @out/castle.gme\n",
         "",
         {{"out/castle.gme", "castle.mcr", Container::DexDrive}}},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// A script reads one object per FILE, in order, and tells by "error" which were no cards.
TEST(CardconvCareful, InfoAsJsonAnswersEveryFile) {
    TempDir dir;
    WriteFile(dir / "m1.mcd", ReadSample("m1.mcd"));
    WriteFile(dir / "notes.mcd", Text("junk\n"));
    WriteFile(dir / "blank.mcd", ReadSample("blank.mcd"));
    const std::vector<std::string> names{"m1.mcd", "notes.mcd", "missing.mcd", "blank.mcd"};
    std::vector<std::string> args{"info", "--json"};
    for (const std::string& name : names) {
        args.push_back(Utf8(dir / name));
    }
    const Outcome outcome = Cardconv(args);
    EXPECT_EQ(outcome.exitCode, 1);
    const nlohmann::json files = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(files.size(), names.size()) << outcome.out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const nlohmann::json& file = files[i];
        EXPECT_EQ(file["file"], Utf8(dir / names[i]));
        const bool card = names[i] == "m1.mcd" || names[i] == "blank.mcd";
        EXPECT_EQ(file.contains("container"), card) << file.dump();
        if (!card) {
            const std::string line =
                "cardconv: " + Utf8(dir / names[i]) + ": " + file["error"].get<std::string>();
            EXPECT_NE(outcome.err.find(line + "\n"), std::string::npos)
                << "the error is the sentence standard error says: " << outcome.err;
        }
    }
    EXPECT_EQ(files[1]["error"], "not a memory card: 5 bytes of text");
}

}  // namespace
