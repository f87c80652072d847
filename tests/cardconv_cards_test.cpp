// cardconv on the card files people have: several sources at once, containers found by content,
// .vmp files, and what info and check say of a card.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cardformat/card_file.h"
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

fs::path Sample(const char* name) {
    return testsupport::SamplesDir() / name;
}

Bytes Tail(const Bytes& bytes, std::size_t from) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

cardformat::CardFile Read(const fs::path& file) {
    const Bytes bytes = ReadFile(file);
    auto card = cardformat::ReadCardFile(bytes, file.extension().string());
    EXPECT_TRUE(std::holds_alternative<cardformat::CardFile>(card)) << file;
    return std::holds_alternative<cardformat::CardFile>(card)
               ? std::get<cardformat::CardFile>(std::move(card))
               : cardformat::CardFile{};
}

// `cardconv convert --from gme --to mcd *.gme` in a folder of two cards once took the second
// card's name for the output, and replaced that card with the first one's.
TEST(CardconvConvert, AShellGlobConvertsEverySourceAndReplacesNone) {
    TempDir dir;
    fs::copy_file(Sample("castlevania-symphony-of-the-night.1782.gme"), dir / "a.gme");
    fs::copy_file(Sample("digimon-world.21133.gme"), dir / "b.gme");
    const Bytes a = ReadFile(dir / "a.gme");
    const Bytes b = ReadFile(dir / "b.gme");

    const Outcome outcome = Cardconv({"convert", "--from", "gme", "--to", "mcd",
                                      (dir / "a.gme").string(), (dir / "b.gme").string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(ReadFile(dir / "a.gme"), a);
    EXPECT_EQ(ReadFile(dir / "b.gme"), b);
    EXPECT_EQ(ReadFile(dir / "a.mcd"), Tail(a, 3904));
    EXPECT_EQ(ReadFile(dir / "b.mcd"), Tail(b, 3904));
}

// An output that is another source of the same run is not written; -o may name any output, and
// replaces a different card only with --force.
TEST(CardconvConvert, WritesOverASourceOnlyWhereOutputNamesIt) {
    TempDir dir;
    // Written rather than copied: the samples are read-only, and so would the copies be.
    WriteFile(dir / "card.mcd", ReadFile(Sample("m1.mcd")));
    const Bytes dex = ReadFile(Sample("castlevania-symphony-of-the-night.1782.gme"));
    WriteFile(dir / "card.gme", dex);

    const Outcome both = Cardconv(
        {"convert", "--to", "gme", (dir / "card.mcd").string(), (dir / "card.gme").string()});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(ReadFile(dir / "card.gme"), dex) << "a source is never an output";
    EXPECT_NE(both.err.find("card.gme: not written: it is one of the sources"), std::string::npos)
        << both.err;

    const Outcome named =
        Cardconv({"convert", "--force", "--to", "gme", (dir / "card.mcd").string(), "-o",
                  (dir / "card.gme").string()});
    EXPECT_EQ(named.exitCode, 0) << named.err;
    EXPECT_EQ(Tail(ReadFile(dir / "card.gme"), 3904), ReadFile(dir / "card.mcd"));
}

TEST(CardconvConvert, ReadsAndWritesPspAndVitaFiles) {
    TempDir dir;
    fs::copy_file(Sample("suikoden-2.psp-signature.vmp"), dir / "save.vmp");
    const Bytes vmp = ReadFile(dir / "save.vmp");
    const Outcome toMcd = Cardconv({"convert", "--to", "mcd", (dir / "save.vmp").string()});
    EXPECT_EQ(toMcd.exitCode, 0) << toMcd.err;
    EXPECT_EQ(toMcd.err, "");
    EXPECT_EQ(ReadFile(dir / "save.mcd"), Tail(vmp, 0x80));

    fs::copy_file(Sample("street-fighter-ex2-plus.17782.mcr"), dir / "castle.mcr");
    const Outcome toVmp = Cardconv({"convert", "--to", "vmp", (dir / "castle.mcr").string()});
    EXPECT_EQ(toVmp.exitCode, 0) << toVmp.err;
    const cardformat::CardFile written = Read(dir / "castle.vmp");
    EXPECT_EQ(written.located.container, cardformat::Container::Vmp);
    EXPECT_EQ(written.signature, cardformat::VmpSignatureStatus::Valid);
    EXPECT_EQ(written.card.image, ReadFile(dir / "castle.mcr"));

    // A changed card still converts, its image being whole; the signature is named.
    Bytes changed = vmp;
    changed[0x80 + 9000] ^= 0x01;
    WriteFile(dir / "changed.vmp", changed);
    const Outcome warned = Cardconv({"convert", "--to", "srm", (dir / "changed.vmp").string()});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find("changed.vmp: warning: the .vmp signature does not match"),
              std::string::npos)
        << warned.err;
    EXPECT_EQ(ReadFile(dir / "changed.srm"), Tail(changed, 0x80));
}

// Without --from, a batch takes every card of the folder in another container than the target's,
// whatever its name, and passes over the rest.
TEST(CardconvBatch, ConvertsAFolderOfMixedContainersByContent) {
    TempDir dir;
    for (const char* name :
         {"castlevania-symphony-of-the-night.1782.gme",
          "castlevania-symphony-of-the-night.1368.gme", "digimon-world.21133.gme",
          "suikoden-2.zero-seed-signature.vmp", "tony-hawks-pro-skater-4.24197.gme",
          "street-fighter-ex2-plus.17782.mcr"}) {
        fs::copy_file(Sample(name), dir / name);
    }
    fs::copy_file(Sample("m1.mcd"), dir / "vgs-by-another-name.bin");
    // A VGS card under a name of no card at all.
    WriteFile(dir / "vgs-card",
              testsupport::Concat(testsupport::VgsHeaderBytes(), ReadFile(Sample("blank.mcd"))));
    WriteFile(dir / "notes.txt", Bytes(300, 'x'));
    WriteFile(dir / "junk.gme", Bytes(5000, 0x11));

    const Outcome outcome = Cardconv({"batch", "--to", "mcd", (dir / "x").string()});
    EXPECT_EQ(outcome.exitCode, 1) << "junk.gme is named like a card and is none";
    EXPECT_NE(outcome.err.find("junk.gme: not a memory card: 5000 bytes"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("notes.txt"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("\n5 Files Processed\n"), std::string::npos) << outcome.out;

    const Bytes dex = ReadFile(dir / "digimon-world.21133.gme");
    EXPECT_EQ(ReadFile(dir / "digimon-world.21133.mcd"), Tail(dex, 3904));
    Bytes shortImage = Tail(ReadFile(dir / "castlevania-symphony-of-the-night.1368.gme"), 3904);
    shortImage.resize(cardformat::kCardImageSize);
    EXPECT_EQ(ReadFile(dir / "castlevania-symphony-of-the-night.1368.mcd"), shortImage);
    EXPECT_EQ(ReadFile(dir / "suikoden-2.zero-seed-signature.mcd"),
              Tail(ReadFile(dir / "suikoden-2.zero-seed-signature.vmp"), 0x80));
    EXPECT_EQ(ReadFile(dir / "vgs-card.mcd"), ReadFile(Sample("blank.mcd")));
    // Bare images already: not written again.
    for (const char* name :
         {"tony-hawks-pro-skater-4.24197.mcd", "street-fighter-ex2-plus.17782.mcd",
          "vgs-by-another-name.mcd", "junk.mcd", "notes.txt.mcd"}) {
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

TEST(CardconvInfo, DescribesEverySampleAsJson) {
    std::vector<std::string> args{"info", "--json"};
    for (const fs::path& card : testsupport::SampleCards()) {
        args.push_back(card.string());
    }
    const Outcome outcome = Cardconv(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    const nlohmann::json cards = nlohmann::json::parse(outcome.out);
    ASSERT_EQ(cards.size(), args.size() - 2);
    for (const nlohmann::json& card : cards) {
        const std::string file = fs::path(card["file"].get<std::string>()).filename().string();
        EXPECT_TRUE(card["problems"].empty()) << file << card["problems"].dump();
        if (file == "castlevania-symphony-of-the-night.1368.gme") {
            EXPECT_EQ(card["container"], "dexdrive");
            EXPECT_EQ(card["image_offset"], 3904);
            EXPECT_EQ(card["image_bytes"], 16384);
            EXPECT_EQ(card["free_blocks"], 14);
            ASSERT_EQ(card["saves"].size(), 1u);
            const nlohmann::json& save = card["saves"][0];
            EXPECT_EQ(save["filename"], "BASLUS-00067DRAX01");
            EXPECT_EQ(save["region"], "North America");
            EXPECT_EQ(save["product_code"], "SLUS-00067");
            EXPECT_EQ(save["identifier"], "DRAX01");
            EXPECT_EQ(save["title"], "CASTLEVANIA-2 PHOENIX 208%");
            EXPECT_EQ(save["state"], "in use");
            EXPECT_EQ(save["slot"], 1);
            EXPECT_EQ(save["blocks"], 1);
            EXPECT_EQ(save["size"], 8192);
        }
        if (file == "gran-turismo.26537-output.gme") {
            EXPECT_EQ(card["saves"][1]["slot"], 6);
            EXPECT_EQ(card["saves"][1]["comment"],
                      "I thought it was useless without a serial port, and that the included "
                      "software was too old, but you can get a USB adaptor and memcardrex can "
                      "talk to it.");
        }
        if (file == "gran-turismo.26537.gme") {
            EXPECT_EQ(card["saves"][0]["state"], "deleted");
            EXPECT_EQ(card["saves"][0]["product_code"], "") << "GT_COMPRESS01 names no region";
        }
        if (file == "suikoden-2.psp-signature.vmp") {
            EXPECT_EQ(card["container"], "vmp");
            EXPECT_EQ(card["image_offset"], 128);
        }
    }
}

TEST(CardconvCheck, NamesEachProblemOnALineOfItsOwn) {
    TempDir dir;
    const Outcome healthy =
        Cardconv({"check", Sample("m1.mcd").string(), Sample("gran-turismo.26537.gme").string()});
    EXPECT_EQ(healthy.exitCode, 0) << healthy.err;
    EXPECT_EQ(healthy.out, "");

    // A directory frame changed without its checksum, and a file that stops inside a save, just
    // after the title frame of its first one: the second save's first block is lost.
    Bytes card = ReadFile(Sample("m1.mcd"));
    card[3 * 128 + 0x20] ^= 0x01;
    WriteFile(dir / "changed.mcd", card);
    const Bytes dex = ReadFile(Sample("castlevania-symphony-of-the-night.1782.gme"));
    WriteFile(dir / "cut.gme", Bytes(dex.begin(), dex.begin() + 3904 + 8192 + 128));
    WriteFile(dir / "text.txt", Bytes(10, 'x'));
    const Outcome sick = Cardconv({"check", (dir / "changed.mcd").string(),
                                   (dir / "cut.gme").string(), (dir / "text.txt").string()});
    EXPECT_EQ(sick.exitCode, 1);
    const std::string cut = (dir / "cut.gme").string();
    EXPECT_EQ(sick.out, (dir / "changed.mcd").string() +
                            ": slot 3: the directory frame's checksum is wrong\n" + cut +
                            ": slot 2: the save's first block holds no title frame (\"SC\")\n" +
                            cut +
                            ": slot 1: the file ends after 8320 of the card's 131072 bytes, "
                            "before this block's end\n" +
                            cut +
                            ": slot 2: the file ends after 8320 of the card's 131072 bytes, "
                            "before this block's end\n");
    EXPECT_NE(sick.err.find("text.txt: not a memory card: 10 bytes of text"), std::string::npos)
        << sick.err;

    const Outcome info = Cardconv({"info", (dir / "cut.gme").string()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find(": dexdrive, image at 3904, cut short: 8320 of 131072 bytes"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("CASTLEVANIA-1 ALUCARD 200%"), std::string::npos) << info.out;
}

}  // namespace
