// What writing one card over another loses, on hand-made cards, and what a card's directory
// alone says of it.

#include "cardformat/overwrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "test_card.h"

namespace {

using cardformat::CardModel;
using testsupport::TestCard;

const std::vector<std::uint8_t> kTitle{'T'};

CardModel Model(const TestCard& card) {
    return cardformat::readCard(card.bytes()).value_or(CardModel{});
}

// Slots 1-3: DRAX in use; 4: RALLY in use; 5: GONE, deleted.
TestCard Present() {
    TestCard card;
    card.addSave({1, 2, 3}, "BASLUS-00067DRAX00", kTitle);
    card.addSave({4}, "BESLES-00477", kTitle);
    card.addSave({5}, "BISLPS-01234GONE", kTitle);
    card.deleteSave({5});
    return card;
}

struct LossCase {
    const char* name;
    std::function<TestCard()> replacement;
    std::vector<std::string> lost;  // "slot:file name", in slot order
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class SavesLostTest : public testing::TestWithParam<LossCase> {};

TEST_P(SavesLostTest, NamesTheSavesInUseThatTheReplacementDoesNotHold) {
    std::vector<std::string> lost;
    for (const cardformat::Save& save :
         cardformat::savesLostByWriting(Model(Present()), Model(GetParam().replacement()))) {
        lost.push_back(std::to_string(save.slot) + ":" + save.fileName);
    }
    EXPECT_EQ(lost, GetParam().lost);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, SavesLostTest,
    testing::Values(
        LossCase{"the same card", Present, {}},
        LossCase{"a formatted card",
                 [] { return TestCard(); },
                 {"1:BASLUS-00067DRAX00", "4:BESLES-00477"}},
        // Another state of the same saves, elsewhere on the card and of other sizes.
        LossCase{"the same names in other slots",
                 [] {
                     return TestCard()
                         .addSave({7}, "BESLES-00477", {'X'})
                         .addSave({9, 10}, "BASLUS-00067DRAX00", {'Y'});
                 },
                 {}},
        LossCase{"one of them",
                 [] { return TestCard().addSave({2}, "BESLES-00477", kTitle); },
                 {"1:BASLUS-00067DRAX00"}},
        LossCase{"one of them deleted",
                 [] {
                     return TestCard()
                         .addSave({1, 2, 3}, "BASLUS-00067DRAX00", kTitle)
                         .addSave({4}, "BESLES-00477", kTitle)
                         .deleteSave({4});
                 },
                 {"4:BESLES-00477"}},
        // Names are bytes: another case, a longer name or a shorter one is another save.
        LossCase{"names that differ in case or length",
                 [] {
                     return TestCard()
                         .addSave({1}, "BASLUS-00067drax00", kTitle)
                         .addSave({2}, "BESLES-00477X", kTitle)
                         .addSave({3}, "BASLUS-00067DRAX0", kTitle);
                 },
                 {"1:BASLUS-00067DRAX00", "4:BESLES-00477"}}),
    [](const testing::TestParamInfo<LossCase>& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(ReadDirectory, GivesTheSavesOfBlockZeroWithoutTheirBlocks) {
    TestCard card = Present();
    // Slot 6's directory frame is damaged; slot 4's save has lost its title frame.
    card.setState(6, 0x77);
    card.frame(4, 0)[0] = 0;
    const CardModel whole = Model(card);
    const std::vector<std::uint8_t> block(card.bytes().begin(), card.bytes().begin() + 8192);

    const std::optional<CardModel> directory = cardformat::readDirectory(block);
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory->saves.size(), whole.saves.size());
    for (std::size_t i = 0; i < whole.saves.size(); ++i) {
        const cardformat::Save& save = directory->saves[i];
        EXPECT_EQ(save.slot, whole.saves[i].slot);
        EXPECT_EQ(save.deleted, whole.saves[i].deleted);
        EXPECT_EQ(save.fileName, whole.saves[i].fileName);
        EXPECT_EQ(save.blocks, whole.saves[i].blocks);
        EXPECT_EQ(save.title, "");
    }
    EXPECT_EQ(directory->slots, whole.slots);
    EXPECT_EQ(directory->freeBlocks, whole.freeBlocks);
    // What the directory shows is reported; a title frame it cannot see is not.
    EXPECT_EQ(directory->problems,
              (std::vector<cardformat::Problem>{{cardformat::ProblemKind::UnknownState, 6}}));

    EXPECT_EQ(cardformat::readDirectory(card.bytes()), directory);
    EXPECT_FALSE(cardformat::readDirectory(std::span(block).first(8191)));
}

}  // namespace
