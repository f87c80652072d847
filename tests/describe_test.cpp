// The words a person reads about each outcome of a file.

#include "core/describe.h"

#include <gtest/gtest.h>

#include "cardformat/card_model.h"
#include "test_card.h"

#include <set>
#include <string>

namespace {

using core::FileResult;
using Reason = cardformat::Rejection::Reason;

std::error_code Errc(std::errc value) {
    return std::make_error_code(value);
}

struct Case {
    FileResult result;
    std::string text;
};

TEST(Describe, SaysWhatBecameOfEachFile) {
    const Case cases[] = {
        {core::Written{"a.gme"}, ""},
        {cardformat::Rejection{Reason::WrongSize, 131072, 1000},
         "rejected: size is 1000 bytes, expected 131072"},
        {cardformat::Rejection{Reason::NoSignature},
         "rejected: no card image (\"MC\" and four zero bytes) found"},
        {cardformat::Rejection{Reason::HeaderTooShort, 64, 63},
         "rejected: 63 bytes, shorter than the 64-byte VGS header"},
        {cardformat::Rejection{Reason::HeaderDiffers, 0, 0, 17},
         "rejected: not a VGS header (byte 17 differs)"},
        {core::NotRead{{core::ReadOutcome::Empty, {}}}, "not read: the file is empty"},
        {core::NotRead{{core::ReadOutcome::NotAFile, {}}}, "not read: not a plain file"},
        {core::NotRead{{core::ReadOutcome::TooLarge, Errc(std::errc::file_too_large)}},
         "not read: larger than any card file"},
        {core::NotRead{{core::ReadOutcome::Changed, {}}},
         "not read: the file changed while it was read"},
        {core::NotRead{{core::ReadOutcome::Unreadable, Errc(std::errc::no_such_file_or_directory)}},
         "not read: " + Errc(std::errc::no_such_file_or_directory).message()},
        {core::NotWritten{"a.gme",
                          {core::WriteOutcome::ReadOnly, Errc(std::errc::permission_denied)}},
         "not written: the existing file is read-only"},
        {core::NotWritten{"a.gme", {core::WriteOutcome::Failed, Errc(std::errc::file_exists)}},
         "not written: " + Errc(std::errc::file_exists).message()},
        {core::NoOutputChosen{}, "not written: no output chosen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::Describe(c.result), c.text);
    }
}

// Each kind of problem has words of its own: a kind without them would read as another.
TEST(Describe, GivesEveryKindOfProblemItsOwnNameAndText) {
    std::set<std::string> names;
    std::set<std::string> texts;
    const int last = static_cast<int>(cardformat::ProblemKind::BrokenSectorListed);
    for (int value = 0; value <= last; ++value) {
        const auto kind = static_cast<cardformat::ProblemKind>(value);
        names.insert(std::string(core::KindName(kind)));
        texts.insert(core::Describe(cardformat::Problem{kind, std::nullopt}));
    }
    names.insert(std::string(core::KindName(cardformat::FileProblem::Kind::CutShort)));
    names.insert(std::string(core::KindName(cardformat::FileProblem::Kind::Signature)));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(last + 3));
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(last + 1));
}

TEST(Describe, SaysWhatAFileCutShortHasLost) {
    cardformat::Shortfall shortfall{16384, false, 0};
    EXPECT_EQ(core::Describe(shortfall), "");
    shortfall.slotsCut = (1u << 2) | (1u << 3) | (1u << 9);
    EXPECT_EQ(core::Describe(shortfall),
              "the card image ends after 16384 of its 131072 bytes; the blocks of slots 2, 3 and 9 "
              "are missing");
    shortfall.slotsCut = 1u << 15;
    EXPECT_EQ(core::Describe(shortfall),
              "the card image ends after 16384 of its 131072 bytes; the block of slot 15 is "
              "missing");
    EXPECT_EQ(core::Describe(cardformat::Shortfall{1000, true, 0}),
              "the card image ends after 1000 of its 131072 bytes; its directory is incomplete");
}

TEST(Describe, SaysWhatEachSlotHolds) {
    testsupport::TestCard image;
    image.addSave({3, 1, 2}, "BASLUS-00001", {'A'});
    image.addSave({5}, "BASLUS-00002", {'B'}).deleteSave({5});
    image.setState(9, 0x52);  // a middle block no save reaches
    const std::optional<cardformat::CardModel> card = cardformat::readCard(image.bytes());
    ASSERT_TRUE(card);
    const std::pair<int, std::string> cases[] = {
        {3, "in use"}, {1, "block 2 of 3 of slot 3"}, {2, "block 3 of 3 of slot 3"}, {5, "deleted"},
        {4, "free"},   {9, "reached by no save"},
    };
    for (const auto& [slot, text] : cases) {
        EXPECT_EQ(core::SlotStateText(*card, slot), text) << "slot " << slot;
    }
}

TEST(Describe, CountsFreeBlocksAndProblemsInWords) {
    EXPECT_EQ(core::FreeBlocksText(0), "0 free blocks");
    EXPECT_EQ(core::FreeBlocksText(1), "1 free block");
    EXPECT_EQ(core::FreeBlocksText(15), "15 free blocks");
    EXPECT_EQ(core::HealthText(0), "No problems");
    EXPECT_EQ(core::HealthText(1), "1 problem");
    EXPECT_EQ(core::HealthText(3), "3 problems");
}

TEST(Describe, NamesEveryContainerAndEveryFormatItCanWrite) {
    std::set<std::string_view> titles;
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        titles.insert(core::ContainerTitle(row.container));
    }
    EXPECT_EQ(titles.size(), cardformat::kContainers.size());
    EXPECT_EQ(titles.count(""), 0u);
    EXPECT_EQ(core::DescribeNoFormatNamed(),
              "not written: the name ends in none of .mcd, .mem, .gme, .mcr, .srm and .vmp, which "
              "name the format to write");
}

}  // namespace
