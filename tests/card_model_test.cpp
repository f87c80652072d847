// The card model on hand-made cards: a healthy card with a few bytes changed for each problem.

#include "cardformat/card_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_card.h"
#include "test_support.h"

namespace {

using cardformat::CardModel;
using cardformat::Problem;
using cardformat::ProblemKind;
using cardformat::readCard;
using cardformat::SlotUse;
using testsupport::Bytes;
using testsupport::TestCard;

// Save A over slots 1, 2, 3 and save B in slot 4; slots 5-15 free.
TestCard healthyCard() {
    TestCard card;
    card.addSave({1, 2, 3}, "BASLUS-00067DRAX00", {'A', 'L', 'U', 'C', 'A', 'R', 'D'});
    card.addSave({4}, "BESLES-00477", {'R', 'A', 'L', 'L', 'Y'});
    return card;
}

CardModel read(const TestCard& card) {
    const std::optional<CardModel> model = readCard(card.bytes());
    EXPECT_TRUE(model);
    return model.value_or(CardModel{});
}

std::string describe(const std::vector<Problem>& problems) {
    std::string text;
    for (const Problem& p : problems) {
        text += "{kind " + std::to_string(static_cast<int>(p.kind)) + ", slot " +
                (p.slot ? std::to_string(*p.slot) : "none") + "} ";
    }
    return text.empty() ? "none" : text;
}

struct ProblemCase {
    const char* name;
    std::function<void(TestCard&)> change;
    std::vector<Problem> expected;
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}

class CardProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(CardProblemTest, ReportsExactlyTheseProblems) {
    TestCard card = healthyCard();
    GetParam().change(card);
    const std::vector<Problem> problems = read(card).problems;
    EXPECT_EQ(problems, GetParam().expected)
        << "got " << describe(problems) << ", expected " << describe(GetParam().expected);
}

constexpr std::uint32_t kBlock = 8192;
constexpr std::uint16_t kEnd = 0xFFFF;

INSTANTIATE_TEST_SUITE_P(
    HandMade, CardProblemTest,
    testing::Values(
        ProblemCase{"Healthy", [](TestCard&) {}, {}},
        ProblemCase{"FreshFormat", [](TestCard& c) { c = TestCard(); }, {}},
        ProblemCase{"ZeroFilledBrokenSectorList",
                    [](TestCard& c) {
                        for (int entry = 0; entry < 20; ++entry) {
                            c.setBrokenSector(entry, 0);
                        }
                    },
                    {}},
        ProblemCase{
            "SizeRoundsUpToWholeBlocks", [](TestCard& c) { c.setSize(1, 2 * kBlock + 1); }, {}},
        ProblemCase{"NotMc",
                    [](TestCard& c) {
                        c.frame(0, 0)[1] = 'X';
                        c.fixChecksum(0);
                    },
                    {{ProblemKind::NotCardHeader, std::nullopt}}},
        ProblemCase{"HeaderChecksum",
                    [](TestCard& c) { c.frame(0, 0)[0x7F] ^= 0x01; },
                    {{ProblemKind::HeaderChecksum, std::nullopt}}},
        ProblemCase{"HeaderByteChangedUnderItsChecksum",
                    [](TestCard& c) { c.frame(0, 0)[0x40] = 0x20; },
                    {{ProblemKind::HeaderChecksum, std::nullopt}}},
        ProblemCase{"DirectoryChecksumOfAFreeSlot",
                    [](TestCard& c) { c.directoryFrame(9)[0x7F] ^= 0x80; },
                    {{ProblemKind::DirectoryChecksum, 9}}},
        ProblemCase{"DirectoryChecksumOfALastBlock",
                    [](TestCard& c) { c.directoryFrame(3)[0x20] = 1; },
                    {{ProblemKind::DirectoryChecksum, 3}}},
        ProblemCase{"UnknownStateOfAFreeSlot",
                    [](TestCard& c) { c.setState(15, 0x00); },
                    {{ProblemKind::UnknownState, 15}}},
        ProblemCase{"UnknownStateMidChain",
                    [](TestCard& c) { c.setState(2, 0x50); },
                    {{ProblemKind::UnknownState, 2}}},
        ProblemCase{"LinkJustPastTheLastSlot",
                    [](TestCard& c) { c.setLink(2, 15); },
                    {{ProblemKind::LinkOutOfRange, 2}, {ProblemKind::UnreachedBlock, 3}}},
        ProblemCase{"LinkAlmostTheEnd",
                    [](TestCard& c) { c.setLink(4, 0xFFFE); },
                    {{ProblemKind::LinkOutOfRange, 4}}},
        ProblemCase{"LinkToTheLastSlotIsInRange",
                    [](TestCard& c) {
                        c.setLink(3, 14).setState(3, 0x52).setState(15, 0x53).setSize(1,
                                                                                      4 * kBlock);
                    },
                    {}},
        ProblemCase{"LastBlockLinksBackToTheFirst",
                    [](TestCard& c) { c.setLink(3, 0); },
                    {{ProblemKind::ChainLoops, 3}}},
        ProblemCase{"BlockLinksToItself",
                    [](TestCard& c) { c.setLink(2, 1); },
                    {{ProblemKind::ChainLoops, 2}, {ProblemKind::UnreachedBlock, 3}}},
        ProblemCase{"SizeOneBlockShort",
                    [](TestCard& c) { c.setSize(1, 2 * kBlock); },
                    {{ProblemKind::ChainLength, 1}}},
        ProblemCase{
            "SizeZero", [](TestCard& c) { c.setSize(4, 0); }, {{ProblemKind::ChainLength, 4}}},
        ProblemCase{"ChainEndsEarly",
                    [](TestCard& c) { c.setLink(2, kEnd); },
                    {{ProblemKind::ChainLength, 1}, {ProblemKind::UnreachedBlock, 3}}},
        ProblemCase{"ChainRunsOnIntoAFreeBlock",
                    [](TestCard& c) { c.setLink(4, 9); },
                    {{ProblemKind::ChainLength, 4}}},
        ProblemCase{"SizeOfFifteenBlocksIsNotTooMany",
                    [](TestCard& c) { c.setSize(4, 15 * kBlock); },
                    {{ProblemKind::ChainLength, 4}}},
        ProblemCase{"SizeOfSixteenBlocks",
                    [](TestCard& c) { c.setSize(4, 15 * kBlock + 1); },
                    {{ProblemKind::TooManyBlocks, 4}}},
        ProblemCase{"LargestSize",
                    [](TestCard& c) { c.setSize(1, 0xFFFFFFFF); },
                    {{ProblemKind::TooManyBlocks, 1}}},
        ProblemCase{"TooManyBlocksWhateverEndsTheWalk",
                    [](TestCard& c) { c.setSize(1, 20 * kBlock).setLink(3, 0); },
                    {{ProblemKind::TooManyBlocks, 1}, {ProblemKind::ChainLoops, 3}}},
        ProblemCase{"TwoSavesShareTheirLastBlock",
                    [](TestCard& c) { c.setLink(4, 2).setSize(4, 2 * kBlock); },
                    {{ProblemKind::CrossLinked, 3}}},
        ProblemCase{"ChainRunsIntoAnotherSave",
                    [](TestCard& c) { c.setLink(3, 3).setState(3, 0x52).setSize(1, 4 * kBlock); },
                    {{ProblemKind::CrossLinked, 4}}},
        ProblemCase{"MiddleBlockNoSaveReaches",
                    [](TestCard& c) { c.setState(7, 0x52); },
                    {{ProblemKind::UnreachedBlock, 7}}},
        ProblemCase{"LastBlockNoSaveReaches",
                    [](TestCard& c) { c.setState(15, 0x53); },
                    {{ProblemKind::UnreachedBlock, 15}}},
        ProblemCase{"FirstBlockDeletedLeavesItsLaterBlocksUnreached",
                    [](TestCard& c) { c.setState(1, 0xA1); },
                    {{ProblemKind::UnreachedBlock, 2}, {ProblemKind::UnreachedBlock, 3}}},
        ProblemCase{"NoTitleFrame",
                    [](TestCard& c) { c.frame(4, 0)[1] = 'S'; },
                    {{ProblemKind::NoTitleFrame, 4}}},
        ProblemCase{"BrokenSectorInASave",
                    [](TestCard& c) { c.setBrokenSector(0, 2 * 64 + 5); },
                    {{ProblemKind::BrokenSectorListed, 2}}},
        ProblemCase{"BrokenSectorInTheLastFrameOfTheCard",
                    [](TestCard& c) { c.setBrokenSector(19, 1023); },
                    {{ProblemKind::BrokenSectorListed, 15}}},
        ProblemCase{"BrokenSectorInBlock0",
                    [](TestCard& c) { c.setBrokenSector(7, 63); },
                    {{ProblemKind::BrokenSectorListed, std::nullopt}}},
        ProblemCase{"BrokenSectorPastTheCard",
                    [](TestCard& c) { c.setBrokenSector(3, 1024); },
                    {{ProblemKind::BrokenSectorListed, std::nullopt}}},
        ProblemCase{"ProblemsComeCardWideFirstThenBySlot",
                    [](TestCard& c) {
                        c.setState(12, 0x53).setState(6, 0x01);
                        c.frame(0, 0)[0x7F] ^= 1;
                    },
                    {{ProblemKind::HeaderChecksum, std::nullopt},
                     {ProblemKind::UnknownState, 6},
                     {ProblemKind::UnreachedBlock, 12}}}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

// A deleted save whose blocks were reused since is normal wear; only what each frame says of
// itself can be wrong.
INSTANTIATE_TEST_SUITE_P(
    DeletedSaves, CardProblemTest,
    testing::Values(ProblemCase{"DeletedSaveWhole",
                                [](TestCard& c) {
                                    c.deleteSave({1, 2, 3});
                                },
                                {}},
                    ProblemCase{
                        "DeletedSaveWhoseMiddleBlockWasReused",
                        [](TestCard& c) {
                            c.deleteSave({1, 2, 3}).addSave({2}, "BASLUS-01105SYSTEM", {'S'});
                        },
                        {}},
                    ProblemCase{"DeletedSaveWithLinkOutOfRange",
                                [](TestCard& c) {
                                    c.deleteSave({1, 2, 3}).setLink(2, 0x4000);
                                },
                                {}},
                    ProblemCase{"DeletedSaveThatLoops",
                                [](TestCard& c) {
                                    c.deleteSave({1, 2, 3}).setLink(3, 1);
                                },
                                {}},
                    ProblemCase{"DeletedSaveWithWrongSizeAndNoTitle",
                                [](TestCard& c) {
                                    c.deleteSave({4}).setSize(4, 7 * kBlock);
                                    c.frame(4, 0)[0] = 0;
                                },
                                {}},
                    ProblemCase{"DeletedLaterBlockNoSaveReaches",
                                [](TestCard& c) { c.setState(10, 0xA2).setState(11, 0xA3); },
                                {}},
                    ProblemCase{"DeletedFrameChecksumStillCounts",
                                [](TestCard& c) { c.deleteSave({4}).directoryFrame(4)[0x7F] ^= 4; },
                                {{ProblemKind::DirectoryChecksum, 4}}}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return info.param.name; });

TEST(CardModel, TakesOnlyAWholeImage) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{8192}, std::size_t{131071}, std::size_t{131073}}) {
        EXPECT_FALSE(readCard(Bytes(size, 0))) << size << " bytes";
    }
}

TEST(CardModel, ReadsSavesInLinkOrderAndWhatEachSlotIs) {
    TestCard card;
    card.addSave({9, 2, 14}, "BISLPS-00817POM1", {0x82, 0xA0});
    card.addSave({5}, "BASLUS-01105SYSTEM", {'S'}).deleteSave({5});
    card.setState(7, 0x53);
    const CardModel model = read(card);

    ASSERT_EQ(model.saves.size(), 2u);
    EXPECT_EQ(model.saves[0].slot, 5);
    EXPECT_TRUE(model.saves[0].deleted);
    EXPECT_EQ(model.saves[1].slot, 9);
    EXPECT_FALSE(model.saves[1].deleted);
    EXPECT_EQ(model.saves[1].blocks, (std::vector<int>{9, 2, 14}));
    EXPECT_EQ(model.saves[1].size, 3 * kBlock);
    EXPECT_EQ(model.saves[1].title, "あ");

    EXPECT_EQ(model.slot(9).use, SlotUse::FirstBlock);
    EXPECT_EQ(model.slot(2).use, SlotUse::LaterBlock);
    EXPECT_EQ(model.slot(14).use, SlotUse::LaterBlock);
    EXPECT_EQ(model.slot(2).save, 1u);
    EXPECT_EQ(model.slot(14).save, 1u);
    EXPECT_EQ(model.slot(5).use, SlotUse::FirstBlock);
    EXPECT_EQ(model.slot(5).save, 0u);
    EXPECT_EQ(model.slot(5).state, 0xA1);
    EXPECT_EQ(model.slot(7).use, SlotUse::Unreached);
    EXPECT_EQ(model.slot(1).use, SlotUse::Free);
    EXPECT_FALSE(model.slot(1).save);
    // 11 free slots and the deleted save's block; not the unreached last block.
    EXPECT_EQ(model.freeBlocks, 11);
}

TEST(CardModel, DeletedSaveKeepsOnlyTheBlocksNotReusedSince) {
    TestCard card;
    card.addSave({3, 4, 5, 6}, "BASCUS-94194GT", {'G'}).deleteSave({3, 4, 5, 6});
    // Block 5 went to a new save; its old link (to 6) is gone with it.
    card.addSave({5}, "BASLUS-00958GS2-1", {'S'});
    const CardModel model = read(card);
    ASSERT_EQ(model.saves.size(), 2u);
    EXPECT_EQ(model.saves[0].blocks, (std::vector<int>{3, 4}));
    EXPECT_EQ(model.slot(6).use, SlotUse::Unreached);
    EXPECT_EQ(model.freeBlocks, 14);
    EXPECT_TRUE(model.problems.empty()) << describe(model.problems);
}

struct NameCase {
    const char* name;
    std::string stored;
    cardformat::Region region;
    std::string productCode;
    std::string identifier;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, SplitsRegionProductCodeAndIdentifier) {
    TestCard card;
    card.addSave({1}, GetParam().stored, {'T'});
    const CardModel model = read(card);
    ASSERT_EQ(model.saves.size(), 1u);
    const cardformat::Save& save = model.saves[0];
    EXPECT_EQ(save.fileName, GetParam().stored.substr(0, 20));
    EXPECT_EQ(save.region, GetParam().region);
    EXPECT_EQ(save.productCode, GetParam().productCode);
    EXPECT_EQ(save.identifier, GetParam().identifier);
}

using cardformat::Region;
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTest,
    testing::Values(NameCase{"NorthAmerica", "BASLUS-00067DRAX00", Region::NorthAmerica,
                             "SLUS-00067", "DRAX00"},
                    NameCase{"Europe", "BESLES-00477", Region::Europe, "SLES-00477", ""},
                    NameCase{"Japan", "BISLPS-00093", Region::Japan, "SLPS-00093", ""},
                    NameCase{"NoRegion", "GT_COMPRESS01", Region::None, "", ""},
                    NameCase{"LowerCaseIsNoRegion", "baSLUS-00067", Region::None, "", ""},
                    NameCase{"CutShortInTheProductCode", "BASLUS", Region::NorthAmerica, "SLUS",
                             ""},
                    NameCase{"TwentyBytesWithoutNul", "BASLUS-00594G03u1@LA", Region::NorthAmerica,
                             "SLUS-00594", "G03u1@LA"},
                    NameCase{"TwentyOneBytesLoseTheLast", "BASLUS-00594G03u1@LAX",
                             Region::NorthAmerica, "SLUS-00594", "G03u1@LA"},
                    NameCase{"Empty", "", Region::None, "", ""}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(CardModel, ReadsIconFramesLowNibbleLeftAndThePalette) {
    TestCard card;
    card.addSave({2}, "BASLUS-00067DRAX00", {'C'}, 3);
    const std::span<std::uint8_t> title = card.frame(2, 0);
    title[0x60] = 0x1F;  // colour 0: full red
    title[0x61] = 0x80;  // with the semi-transparency bit
    title[0x7E] = 0x00;  // colour 15: full blue
    title[0x7F] = 0x7C;
    card.frame(2, 1)[0] = 0x21;
    card.frame(2, 3)[127] = 0xF0;
    const CardModel model = read(card);
    ASSERT_EQ(model.saves.size(), 1u);
    const cardformat::Save& save = model.saves[0];
    EXPECT_EQ(save.palette[0], 0x801F);
    EXPECT_EQ(save.palette[15], 0x7C00);
    ASSERT_EQ(save.iconFrameCount, 3u);
    ASSERT_EQ(save.iconFrames.size(), 3u);
    EXPECT_EQ(save.iconFrames[0][0], 1);
    EXPECT_EQ(save.iconFrames[0][1], 2);
    EXPECT_EQ(save.iconFrames[2][254], 0);
    EXPECT_EQ(save.iconFrames[2][255], 15);
}

TEST(CardModel, UnknownIconFlagGivesNoIconFrames) {
    for (const std::uint8_t flag : {0x00, 0x10, 0x14}) {
        TestCard card;
        card.addSave({1}, "BASLUS-00067DRAX00", {'C'});
        card.frame(1, 0)[2] = flag;
        const CardModel model = read(card);
        ASSERT_EQ(model.saves.size(), 1u);
        EXPECT_EQ(model.saves[0].iconFrameCount, 0u) << "flag " << int{flag};
        EXPECT_TRUE(model.saves[0].iconFrames.empty());
        EXPECT_EQ(model.saves[0].title, "C");
    }
}

}  // namespace
