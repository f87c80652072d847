// The real cards of the samples folder against what its README says they hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cardformat/card_model.h"
#include "cardformat/card_text.h"
#include "test_support.h"

namespace {

using testsupport::Bytes;
namespace fs = std::filesystem;

constexpr std::size_t kDexImage = 3904;
constexpr std::size_t kVmpImage = 0x80;

struct ExpectedSave {
    int slot;
    std::string fileName;
    std::string title;
    std::size_t blocks;
    bool deleted;
};

struct SampleCard {
    const char* file;
    std::size_t imageAt;
    std::vector<ExpectedSave> saves;
};

void PrintTo(const SampleCard& c, std::ostream* os) {
    *os << c.file;
}

// The image of a sample file; the DexDrive files cut short end after their last used block and
// are completed with zeros, as a fresh format leaves a block.
Bytes imageOf(const SampleCard& sample) {
    const Bytes file = testsupport::ReadFile(testsupport::SamplesDir() / sample.file);
    Bytes image(file.begin() + static_cast<std::ptrdiff_t>(std::min(sample.imageAt, file.size())),
                file.end());
    image.resize(cardformat::kCardImageSize, 0);
    return image;
}

class SampleCardTest : public testing::TestWithParam<SampleCard> {};

TEST_P(SampleCardTest, HoldsWhatTheReadmeListsAndNoProblem) {
    const SampleCard& sample = GetParam();
    ASSERT_TRUE(fs::exists(testsupport::SamplesDir() / sample.file)) << "missing " << sample.file;
    const std::optional<cardformat::CardModel> card = cardformat::readCard(imageOf(sample));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->problems.empty()) << card->problems.size() << " problems, the first of kind "
                                        << static_cast<int>(card->problems.front().kind);

    ASSERT_EQ(card->saves.size(), sample.saves.size());
    std::size_t blocksInUse = 0;
    for (std::size_t i = 0; i < sample.saves.size(); ++i) {
        const ExpectedSave& expected = sample.saves[i];
        const cardformat::Save& save = card->saves[i];
        SCOPED_TRACE("slot " + std::to_string(expected.slot));
        EXPECT_EQ(save.slot, expected.slot);
        EXPECT_EQ(save.fileName, expected.fileName);
        EXPECT_EQ(save.title, expected.title);
        EXPECT_EQ(save.blocks.size(), expected.blocks);
        EXPECT_EQ(save.deleted, expected.deleted);
        if (!save.deleted) {
            blocksInUse += save.blocks.size();
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(card->freeBlocks), 15 - blocksInUse);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleCardTest,
    testing::Values(
        SampleCard{"MemoryCard2-1.mcd",
                   0,
                   {
                       {1, "BESCES-00984GT", "GT game data", 5, false},
                       {6, "BESCES-00984RT", "GT replay data", 2, false},
                       {8, "BESCES-01237TEKKEN-3", "[TEKKEN 3]  5 CHARACTERS LEFT!", 1, false},
                       {9, "BESLES-00477", "Colin McRae Rally", 1, false},
                       {10, "BESCES-00582", "Nightmare Creatures", 1, false},
                       {11, "BESCES-0096700994465", "Crash Bandicoot 2", 1, false},
                       {12, "BESLES-02158", "South Park", 1, false},
                       {13, "BESLES-01051Matt..", "Sentinel〈Matt..〉   (0001-000%)", 1, false},
                       {14, "BESLES-00024TOMBRAID", "Tomb Raider", 1, false},
                       {15, "BESLES-00327MATT", "WO2097 MATT", 1, false},
                   }},
        SampleCard{"blank.mcd", 0, {}},
        SampleCard{"castlevania-symphony-of-the-night.1368.gme",
                   kDexImage,
                   {
                       {1, "BASLUS-00067DRAX01", "CASTLEVANIA-2 PHOENIX 208%", 1, false},
                   }},
        SampleCard{"castlevania-symphony-of-the-night.1782.gme",
                   kDexImage,
                   {
                       {1, "BASLUS-00067DRAX00", "CASTLEVANIA-1 ALUCARD 200%", 1, false},
                       {2, "BASLUS-00067DRAX01", "CASTLEVANIA-2 RICHTER 195%", 1, false},
                   }},
        SampleCard{"castlevania-symphony-of-the-night.3172.gme", kDexImage, {}},
        SampleCard{"digimon-world.21133.gme",
                   kDexImage,
                   {
                       {1, "BASLUS-01032DMR0", "Digi 1onFou", 1, false},
                   }},
        SampleCard{"gran-turismo.26537-output.gme",
                   kDexImage,
                   {
                       {1, "BASCUS-94194GT", "GT game data", 5, false},
                       {6, "BASCUS-94194RT", "GT replay data", 3, false},
                   }},
        SampleCard{"gran-turismo.26537.gme",
                   kDexImage,
                   {
                       {1, "GT_COMPRESS01", "GT COMPRESSED", 2, true},
                       {3, "BASLUS-00495WARZONE", "WARZONE", 2, true},
                       {4, "BASCUS-94163FF7-S13", "FF7/SAVE13/23:59", 1, true},
                       {6, "BASCUS-94163FF7-S14", "FF7/SAVE14/34:05", 1, true},
                       {7, "BASCUS-94194GT", "GT game data", 5, false},
                       {9, "BASCUS-94163FF7-S12", "FF7/SAVE12/32:58", 1, true},
                       {13, "BASCUS-94194RT", "GT replay data", 3, false},
                   }},
        SampleCard{
            "m1.mcd",
            0,
            {
                {1, "BISLPS-00093", "おーちゃんのお絵かきロジック", 1, false},
                {2, "BASLUS-00603-DASH00", "MEGAMAN LEGENDS[1]03:05:51", 1, false},
                {3, "BISLPS-00817POM1", "こみゅにてぃぽむ 1/ああ    /LV.07/ポム02匹", 1, false},
                {4, "BISLPS-01316BPRO00", "Brave Prove00 Lv06 Time01:17", 1, false},
                {5, "BISLPS-01261OB2#01", "オーバーブラッド2のセーブデータその01", 1, false},
                {6, "BISLPS-00688EKD2-1", "孔明伝 1:四章二幕 26:37", 3, false},
                {9, "BISLPSP91154BEST0400", "玉繭物語01/回廊/階級24", 1, false},
                {10, "BASLUS-00594G03u1@LA", "MGS [HD] 03:51 Nuke Bldg. B2", 1, false},
                {11, "BASLUS-01040VAG1", "VAGRANT STORY FILE 1   01:04:28", 3, false},
                {14, "BASCUS-94236TOMBA-00", "TOMBA! [00] 001:25 P=16 Level04", 1, false},
            }},
        SampleCard{"street-fighter-ex2-plus.17782.mcr",
                   0,
                   {
                       {1, "BASLUS-01105SYSTEM", "STREETFIGHTEREX2PLUS SYSTEM DATA", 1, false},
                   }},
        SampleCard{"suikoden-2.psp-signature.vmp",
                   kVmpImage,
                   {
                       {1, "BASLUS-00958GS2-1", "SUIKODEN2-(1) LV57  31:11:33", 2, false},
                       {3, "BASLUS-00958GS2-2", "SUIKODEN2-(2) LV57  31:16:35", 2, false},
                       {5, "BASLUS-00958GS2-3", "SUIKODEN2-(3) LV57  31:25:14", 2, false},
                       {7, "BASLUS-00958GS2-4", "SUIKODEN2-(4) LV54  30:31:12", 2, false},
                       {9, "BASLUS-00958GS2-5", "SUIKODEN2-(5) LV59  32:30:22", 2, false},
                       {11, "BASLUS-00958GS2-6", "SUIKODEN2-(6) LV60  32:39:39", 2, false},
                       {13, "BASLUS-00958GS2-7", "SUIKODEN2-(7) LV60  32:54:42", 2, false},
                   }},
        SampleCard{"suikoden-2.zero-seed-signature.vmp",
                   kVmpImage,
                   {
                       {1, "BASLUS-00958GS2-1", "SUIKODEN2-(1) LV57  31:11:33", 2, false},
                       {3, "BASLUS-00958GS2-2", "SUIKODEN2-(2) LV57  31:16:35", 2, false},
                       {5, "BASLUS-00958GS2-3", "SUIKODEN2-(3) LV57  31:25:14", 2, false},
                       {7, "BASLUS-00958GS2-4", "SUIKODEN2-(4) LV54  30:31:12", 2, false},
                       {9, "BASLUS-00958GS2-5", "SUIKODEN2-(5) LV59  32:30:22", 2, false},
                       {11, "BASLUS-00958GS2-6", "SUIKODEN2-(6) LV60  32:39:39", 2, false},
                       {13, "BASLUS-00958GS2-7", "SUIKODEN2-(7) LV60  32:54:42", 2, false},
                   }},
        SampleCard{"tony-hawks-pro-skater-4.24197.gme",
                   0,
                   {
                       {1, "BASLUS-01485PNMOG01", "THPS4 CAREERー PHELIPE E RENATO", 1, false},
                   }}));

TEST(SampleComments, DexDriveCommentsOfTheirSlots) {
    const Bytes file =
        testsupport::ReadFile(testsupport::SamplesDir() / "gran-turismo.26537-output.gme");
    ASSERT_GE(file.size(), kDexImage);
    const auto comment = [&file](int slot) {
        return cardformat::decodeComment(cardformat::ByteView(file).subspan(
            0x40 + 0x100 * static_cast<std::size_t>(slot - 1), 256));
    };
    EXPECT_EQ(comment(1),
              "I used to have a DexDrive but then I foolishly gave it away when I was purging old "
              "stuff. Now I have regret.");
    EXPECT_EQ(comment(6),
              "I thought it was useless without a serial port, and that the included software was "
              "too old, but you can get a USB adaptor and memcardrex can talk to it.");
    EXPECT_EQ(comment(2), "");
}

}  // namespace
