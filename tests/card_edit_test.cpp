// Import, delete, restore and export on hand-made cards: where a save goes, what its frames hold,
// what an edit leaves as it was, and each refusal.

#include "cardformat/card_edit.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_card.h"
#include "test_save.h"
#include "test_support.h"

namespace {

using cardformat::Card;
using cardformat::EditRefusal;
using cardformat::ExportRefusal;
using cardformat::Imported;
using cardformat::RemovedSave;
using cardformat::SaveData;
using testsupport::Bytes;
using testsupport::MakeSave;
using testsupport::TestCard;
using Kind = EditRefusal::Kind;

// A block is 8192 bytes, one slot's worth of save data; block 0 holds the directory frames.
constexpr std::size_t kBlock = 8192;
// A directory frame is 128 bytes; slot n's frame starts at n * 128 in block 0, so 8192 / 128 gives
// 64 frames per block.
constexpr std::size_t kFrame = 128;
// Each slot's comment takes 256 bytes in the comments passed to makeCard, slot n's starting at (n
// - 1) * 256.
constexpr std::size_t kCommentSize = 256;

// The one-byte title given to every hand-made save, since the tests here look only at placement
// and frames.
const std::vector<std::uint8_t> kTitle{'T'};

Card cardOf(const TestCard& card, Bytes comments = {}) {
    // Builds the card from the test card's bytes, with DexDrive comments only if given.
    return cardformat::makeCard(card.bytes(), std::move(comments));
}

// Returns every slot from first to last, inclusive; empty when first is greater than last.
std::vector<int> slots(int first, int last) {
    std::vector<int> range;
    for (int slot = first; slot <= last; ++slot) {
        range.push_back(slot);
    }
    return range;
}

// The edited card, which must have no directory problem.
template <typename Result>
Result edited(const std::variant<Result, EditRefusal>& result) {
    // A refusal records a failure, printing the kind as a number and its slot, and returns a
    // default Result so the caller can go on.
    if (const auto* refusal = std::get_if<EditRefusal>(&result)) {
        ADD_FAILURE() << "refused: kind " << static_cast<int>(refusal->kind) << ", slot "
                      << refusal->slot;
        return Result{};
    }
    const Result& done = std::get<Result>(result);
    // Imported holds its card in a member, while Card is the result itself, so the model is
    // reached differently.
    if constexpr (std::is_same_v<Result, Imported>) {
        EXPECT_TRUE(cardformat::directoryProblems(done.card.model).empty());
    } else {
        EXPECT_TRUE(cardformat::directoryProblems(done.model).empty());
    }
    return done;
}

template <typename Result>
EditRefusal refusal(const std::variant<Result, EditRefusal>& result) {
    // When the edit went through, a failure is recorded and the slot -100 is returned, which
    // matches no expected refusal, so the comparison fails too.
    if (!std::holds_alternative<EditRefusal>(result)) {
        ADD_FAILURE() << "not refused";
        return EditRefusal{.kind = Kind::NoSave, .slot = -100};
    }
    return std::get<EditRefusal>(result);
}

const cardformat::Save* saveAt(const Card& card, int slot) {
    // Finds the save whose first block is the slot, deleted or not; a middle or last block of a
    // chain, or a free slot, gives null.
    for (const cardformat::Save& save : card.model.saves) {
        if (save.slot == slot) {
            return &save;
        }
    }
    return nullptr;
}

Bytes frameOf(const Card& card, int slot) {
    // Copies the 128-byte directory frame of a slot from block 0 of the image.
    const auto at = card.image.begin() + static_cast<std::ptrdiff_t>(slot) * kFrame;
    return Bytes(at, at + kFrame);
}

// A directory frame as the console writes it.
Bytes consoleFrame(std::uint8_t state, std::uint32_t size, std::uint16_t link,
                   const std::string& name = "") {
    // Byte 0 holds the state, bytes 4 to 7 the size and bytes 8 and 9 the link, both least
    // significant byte first; a link of 0xFFFF gives 0xFF in both bytes.
    Bytes frame(kFrame, 0);
    frame[0] = state;
    for (std::size_t i = 0; i < 4; ++i) {
        frame[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    frame[8] = static_cast<std::uint8_t>(link);
    frame[9] = static_cast<std::uint8_t>(link >> 8);
    // The name starts at byte 0x0A, and the rest of the frame stays zero.
    std::copy(name.begin(), name.end(), frame.begin() + 0x0A);
    // The last byte is the XOR of the 127 before it, taken after every other field is written.
    for (std::size_t i = 0; i < 0x7F; ++i) {
        frame[0x7F] ^= frame[i];
    }
    return frame;
}

// The bytes at which two images differ.
std::vector<std::size_t> differences(const Bytes& a, const Bytes& b) {
    // Compares only as far as the shorter image reaches, and reports offsets in rising order.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            at.push_back(i);
        }
    }
    return at;
}

struct PlaceCase {
    const char* label;
    std::function<void(TestCard&)> setup;
    // The size of the save imported, in blocks.
    std::size_t blocks;
    // The chain the imported save should take, in order, so its first entry is the slot it starts
    // in.
    std::vector<int> expected;
    std::vector<int> removed;  // the slots of the deleted saves removed
};

// Lets the test framework print a case by its label.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.label;
}

class ImportPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(ImportPlacement, TakesTheBlocksTheConsoleWould) {
    // Each case builds a card, imports a save of the given size and checks the slot chosen, the
    // chain, which deleted saves were removed, and that exporting gives back the save unchanged.
    const PlaceCase& c = GetParam();
    TestCard setup;
    c.setup(setup);
    const Card card = cardOf(setup);
    const SaveData save = MakeSave("BASLUS-00067DRAX00", c.blocks, 5);
    const Imported imported = edited(cardformat::importSave(card, save));
    ASSERT_FALSE(c.expected.empty());
    EXPECT_EQ(imported.slot, c.expected.front());
    const cardformat::Save* placed = saveAt(imported.card, imported.slot);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->deleted);
    EXPECT_EQ(placed->blocks, c.expected);
    std::vector<int> removed;
    for (const RemovedSave& gone : imported.removed) {
        removed.push_back(gone.slot);
        // A removed save no longer starts at its slot, unless the new save now starts there.
        EXPECT_TRUE(saveAt(imported.card, gone.slot) == nullptr || gone.slot == imported.slot);
    }
    EXPECT_EQ(removed, c.removed);
    const auto exported = cardformat::exportSave(imported.card, imported.slot);
    ASSERT_TRUE(std::holds_alternative<SaveData>(exported));
    EXPECT_EQ(std::get<SaveData>(exported), save);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ImportPlacement,
    testing::Values(
        PlaceCase{"EmptyCard", [](TestCard&) {}, 3, {1, 2, 3}, {}},
        PlaceCase{"WholeCard", [](TestCard&) {}, 15, slots(1, 15), {}},
        PlaceCase{"LowestFreeAroundSaves",
                  [](TestCard& c) {
                      // Slots 2, 4 and 5 are in use, so the lowest free slots 1, 3 and 6 form the
                      // chain.
                      c.addSave({2}, "BESLES-00477", kTitle).addSave({4, 5}, "GT", kTitle);
                  },
                  3,
                  {1, 3, 6},
                  {}},
        PlaceCase{"FreeBeforeDeleted",
                  [](TestCard& c) {
                      // Slot 1 holds a deleted save and slot 3 is free, so the free slot is taken
                      // and the deleted one is left.
                      c.addSave({1}, "OLD", kTitle).deleteSave({1});
                      c.addSave({2}, "BESLES-00477", kTitle);
                  },
                  1,
                  {3},
                  {}},
        PlaceCase{"DeletedWhenTooFewFreeTheirSaveRemovedWhole",
                  [](TestCard& c) {
                      // Only slot 15 is free, so the second block comes from the deleted save over
                      // 13 and 14; that save is removed whole even though slot 14 is not taken.
                      c.addSave(slots(1, 12), "BIG", kTitle);
                      c.addSave({13, 14}, "OLD", kTitle).deleteSave({13, 14});
                  },
                  2,
                  {15, 13},
                  {13}},
        PlaceCase{"LowestDeletedBlocksFirst",
                  [](TestCard& c) {
                      // Slots 13 and 15 are free; the third block is the lowest deleted block, 11,
                      // so the save there is removed, while the one over 14 and 12 stays.
                      c.addSave(slots(1, 10), "BIG", kTitle);
                      c.addSave({14, 12}, "HIGH", kTitle).deleteSave({14, 12});
                      c.addSave({11}, "LOW", kTitle).deleteSave({11});
                  },
                  3,
                  {13, 15, 11},
                  {11}},
        PlaceCase{"EveryDeletedSaveTouched",
                  [](TestCard& c) {
                      // No slot is free; the two lowest deleted blocks, 1 and 2, belong to the
                      // save starting at 3 and the one starting at 2, so both are removed and
                      // listed in slot order.
                      c.addSave(slots(5, 15), "BIG", kTitle);
                      c.addSave({3, 1}, "A", kTitle).deleteSave({3, 1});
                      c.addSave({2, 4}, "B", kTitle).deleteSave({2, 4});
                  },
                  2,
                  {1, 2},
                  {2, 3}},
        PlaceCase{"BlockLeftByADeletedSave",
                  [](TestCard& c) { c.addSave(slots(1, 14), "BIG", kTitle).setState(15, 0xA2); },
                  1,
                  {15},
                  {}}),
    [](const auto& info) { return std::string(info.param.label); });

// The new save goes into 1, 3 and 6. The link counts from zero, which is the slot minus one: the
// first frame links 2 to reach slot 3, slot 3 links 5 to reach slot 6, and 0xFFFF ends the chain.
TEST(Import, WritesTheFramesAsTheConsoleDoesAndTheBlocksInChainOrder) {
    TestCard setup;
    setup.addSave({2}, "BESLES-00477", kTitle).addSave({4, 5}, "GT", kTitle);
    const SaveData save = MakeSave("BASLUS-00067DRAX00", 3, 5);
    const Imported imported = edited(cardformat::importSave(cardOf(setup), save));
    // The first frame has state 0x51 and the whole size, 3 * 8192; the middle frame has 0x52 and
    // the last 0x53, both with size zero.
    EXPECT_EQ(frameOf(imported.card, 1), consoleFrame(0x51, 3 * kBlock, 2, "BASLUS-00067DRAX00"));
    EXPECT_EQ(frameOf(imported.card, 3), consoleFrame(0x52, 0, 5));
    EXPECT_EQ(frameOf(imported.card, 6), consoleFrame(0x53, 0, 0xFFFF));
    const int chain[] = {1, 3, 6};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(
            std::equal(save.blocks().begin() + static_cast<std::ptrdiff_t>(i * kBlock),
                       save.blocks().begin() + static_cast<std::ptrdiff_t>((i + 1) * kBlock),
                       imported.card.image.begin() + chain[i] * static_cast<int>(kBlock)))
            << "block " << chain[i];
    }
    // Nothing else of the card changed.
    for (const std::size_t at : differences(cardOf(setup).image, imported.card.image)) {
        // Every changed byte must fall in one of the three frames written in block 0 or in the
        // data blocks 1, 3 and 6.
        const std::size_t block = at / kBlock;
        const bool frameWritten =
            block == 0 && (at / kFrame == 1 || at / kFrame == 3 || at / kFrame == 6);
        ASSERT_TRUE(frameWritten || block == 1 || block == 3 || block == 6) << "byte " << at;
    }
}

TEST(Import, OneBlockSaveIsFirstAndLastAtOnce) {
    const Imported imported =
        edited(cardformat::importSave(cardformat::formatCard(), MakeSave("GT", 1)));
    // A one-block save gets the first-block state 0x51 and a link of 0xFFFF in the same frame.
    EXPECT_EQ(frameOf(imported.card, 1), consoleFrame(0x51, kBlock, 0xFFFF, "GT"));
}

TEST(Import, RemovedSavesLoseTheirBlocksAndCommentsAndTheNewSaveHasNone) {
    TestCard setup;
    setup.addSave({3}, "KEPT", kTitle).addSave(slots(6, 15), "BIG", kTitle);
    // Slot 4 is the only free slot; the deleted saves lie over 1 and 2 and over 5, and the rest
    // are in use.
    setup.addSave({1, 2}, "GONE", kTitle).deleteSave({1, 2});
    setup.addSave({5}, "STAYS DELETED", kTitle).deleteSave({5});
    Bytes comments(15 * kCommentSize, 0);
    for (int slot = 1; slot <= 15; ++slot) {
        // Each slot's comment starts with a different letter, so any comment emptied or moved
        // would show.
        comments[static_cast<std::size_t>(slot - 1) * kCommentSize] =
            static_cast<std::uint8_t>('a' + slot);
    }
    const Card card = cardOf(setup, comments);
    const Imported imported = edited(cardformat::importSave(card, MakeSave("NEW", 2)));
    // The free slot 4 comes first, then the lowest deleted block, 1; the chain follows that order.
    EXPECT_EQ(saveAt(imported.card, imported.slot)->blocks, (std::vector<int>{4, 1}));
    EXPECT_EQ(imported.removed, (std::vector<RemovedSave>{{1, "GONE"}}));
    // Slot 2 belonged to the save removed but was not used, so its frame is written back as free,
    // 0xA0, with the end-of-chain link.
    EXPECT_EQ(frameOf(imported.card, 2), consoleFrame(0xA0, 0, 0xFFFF));
    for (int slot = 1; slot <= 15; ++slot) {
        // The comments of the removed save's slots and of the new save's slot are cleared; all
        // others stay.
        const bool emptied = slot == 1 || slot == 2 || slot == 4;
        EXPECT_EQ(imported.card.comment(slot),
                  emptied ? std::string() : std::string(1, static_cast<char>('a' + slot)))
            << "slot " << slot;
    }
    EXPECT_TRUE(saveAt(imported.card, 5)->deleted);
}

TEST(Import, NameInUseIsRefusedOrReplaced) {
    TestCard setup;
    setup.addSave({1, 2}, "BASLUS-00067DRAX00", kTitle).addSave({3}, "OTHER", kTitle);
    const Card card = cardOf(setup);
    const SaveData save = MakeSave("BASLUS-00067DRAX00", 3);
    // Without replace, a save in use under the same name is refused, with the slot that save
    // starts in.
    EXPECT_EQ(refusal(cardformat::importSave(card, save)),
              (EditRefusal{.kind = Kind::NameInUse, .slot = 1}));

    const Imported replaced = edited(cardformat::importSave(card, save, {.replace = true}));
    EXPECT_EQ(replaced.replaced, std::vector<int>{1});
    // The new save takes the free slots 4 to 6, since the old save's blocks are not needed.
    EXPECT_EQ(saveAt(replaced.card, replaced.slot)->blocks, (std::vector<int>{4, 5, 6}));
    // The old save is deleted, not gone: its blocks were not needed.
    ASSERT_NE(saveAt(replaced.card, 1), nullptr);
    EXPECT_TRUE(saveAt(replaced.card, 1)->deleted);
    EXPECT_TRUE(replaced.removed.empty());
}

TEST(Import, ReplaceDeletesEverySaveInUseOfTheName) {
    TestCard setup;
    setup.addSave({1}, "GT", kTitle).addSave({2}, "OTHER", kTitle).addSave({3}, "GT", kTitle);
    const Imported replaced =
        edited(cardformat::importSave(cardOf(setup), MakeSave("GT", 1), {.replace = true}));
    // Every save in use under the name is listed and deleted; the save in between keeps its state.
    EXPECT_EQ(replaced.replaced, (std::vector<int>{1, 3}));
    // Slots 1 and 3 are deleted rather than freed, so slot 4 is the lowest free one.
    EXPECT_EQ(replaced.slot, 4);
    EXPECT_TRUE(saveAt(replaced.card, 1)->deleted && saveAt(replaced.card, 3)->deleted);
    EXPECT_FALSE(saveAt(replaced.card, 2)->deleted);
}

TEST(Import, ReplacingOnAFullCardTakesTheOldSavesBlocks) {
    TestCard setup;
    setup.addSave({1, 2}, "BASLUS-00067DRAX00", kTitle).addSave(slots(3, 15), "BIG", kTitle);
    const Imported replaced = edited(cardformat::importSave(
        cardOf(setup), MakeSave("BASLUS-00067DRAX00", 2, 7), {.replace = true}));
    EXPECT_EQ(replaced.replaced, std::vector<int>{1});
    EXPECT_EQ(replaced.removed, (std::vector<RemovedSave>{{1, "BASLUS-00067DRAX00"}}));
    // With nothing free, the replaced save's deleted blocks are the only room, so it is removed
    // and the new save starts in slot 1.
    EXPECT_EQ(saveAt(replaced.card, 1)->blocks, (std::vector<int>{1, 2}));
    EXPECT_FALSE(saveAt(replaced.card, 1)->deleted);
}

TEST(Import, DeletedSaveOfTheSameNameIsNoObstacle) {
    TestCard setup;
    setup.addSave({4}, "GT", kTitle).deleteSave({4});
    // Only saves in use block a name; the deleted GT is ignored and slot 1, free, is taken.
    EXPECT_EQ(edited(cardformat::importSave(cardOf(setup), MakeSave("GT", 1))).slot, 1);
}

struct RefusalCase {
    const char* label;
    std::function<void(TestCard&)> setup;
    std::size_t blocks;
    // The refusal expected, compared whole, kind and every field set.
    EditRefusal expected;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class ImportRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ImportRefusal, ChangesNothingAndSaysWhy) {
    TestCard setup;
    GetParam().setup(setup);
    // Each case builds a card and expects importing a save named NEW, of the given size, to be
    // refused as given.
    const auto result = cardformat::importSave(cardOf(setup), MakeSave("NEW", GetParam().blocks));
    EXPECT_EQ(refusal(result), GetParam().expected);
}

using cardformat::Problem;
using cardformat::ProblemKind;

INSTANTIATE_TEST_SUITE_P(
    Cards, ImportRefusal,
    testing::Values(RefusalCase{"NoRoom",
                                [](TestCard& c) { c.addSave(slots(1, 14), "BIG", kTitle); },
                                2,
                                {.kind = Kind::NoRoom, .needed = 2, .available = 1}},
                    RefusalCase{"NoRoomCountsDeletedBlocks",
                                [](TestCard& c) {
                                    c.addSave(slots(1, 12), "BIG", kTitle);
                                    c.addSave({13}, "OLD", kTitle).deleteSave({13});
                                },
                                4,
                                {.kind = Kind::NoRoom, .needed = 4, .available = 3}},
                    RefusalCase{"NameInUse",
                                [](TestCard& c) { c.addSave({7}, "NEW", kTitle); },
                                1,
                                {.kind = Kind::NameInUse, .slot = 7}},
                    RefusalCase{"DirectoryChecksum",
                                [](TestCard& c) { c.directoryFrame(9)[0x7F] ^= 1; },
                                1,
                                {.kind = Kind::DirectoryProblems,
                                 .problems = {Problem{ProblemKind::DirectoryChecksum, 9}}}},
                    RefusalCase{"CrossLinkedAndChainLength",
                                [](TestCard& c) {
                                    c.addSave({1, 2}, "A", kTitle).addSave({3}, "B", kTitle);
                                    // A link of 1 sends slot 3 on to slot 2, which is A's last
                                    // block; with the size made two blocks, only the shared block
                                    // 2 is reported, as cross-linked.
                                    c.setLink(3, 1).setSize(3, 2 * kBlock);
                                },
                                1,
                                {.kind = Kind::DirectoryProblems,
                                 .problems = {Problem{ProblemKind::CrossLinked, 2}}}},
                    RefusalCase{"BrokenSectorListed",
                                [](TestCard& c) { c.setBrokenSector(0, 64 * 3); },
                                1,
                                {.kind = Kind::DirectoryProblems,
                                 .problems = {Problem{ProblemKind::BrokenSectorListed, 3}}}},
                    RefusalCase{"LaterBlockOfASaveInUseMarkedFree",
                                [](TestCard& c) {
                                    // The second block of a save in use is marked free, and the
                                    // refusal names that slot.
                                    c.addSave({1, 2}, "A", kTitle).setState(2, 0xA0);
                                },
                                1,
                                {.kind = Kind::StateMismatch, .slot = 2}},
                    RefusalCase{"LaterBlockOfASaveInUseMarkedDeleted",
                                [](TestCard& c) {
                                    // The middle block, slot 5, of a save in use is marked as
                                    // deleted, with the same refusal.
                                    c.addSave({1, 5, 2}, "A", kTitle).setState(5, 0xA2);
                                },
                                1,
                                {.kind = Kind::StateMismatch, .slot = 5}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Import, SaveWithoutATitleFrameDoesNotStopEdits) {
    TestCard setup;
    setup.addSave({1}, "BASLUS-00067DRAX00", kTitle);
    // Overwriting the first two bytes of the save's first frame makes the model report
    // NoTitleFrame for slot 1; import still goes on into slot 2.
    setup.frame(1, 0)[0] = 's';
    setup.frame(1, 0)[1] = 'c';
    const Card card = cardOf(setup);
    ASSERT_EQ(card.model.problems, (std::vector<Problem>{{ProblemKind::NoTitleFrame, 1}}));
    EXPECT_EQ(edited(cardformat::importSave(card, MakeSave("GT", 1))).slot, 2);
}

// Save A over 9, 2, 14 and B in 5; C deleted in 7.
TestCard threeSaves() {
    TestCard card;
    // The chain is out of slot order, so the checks can tell a first block from middle and last
    // ones.
    card.addSave({9, 2, 14}, "BISLPS-00817POM1", kTitle).addSave({5}, "B", kTitle);
    card.addSave({7}, "C", kTitle).deleteSave({7});
    return card;
}

TEST(Delete, MarksEachBlockDeletedAndChangesNothingElse) {
    const Card card = cardOf(threeSaves());
    // Deleting keeps the chain as it was and sets each frame's state by its place: 0xA1 for the
    // first block, 0xA2 for the middle one, 0xA3 for the last.
    const Card done = edited(cardformat::deleteSave(card, 9));
    EXPECT_TRUE(saveAt(done, 9)->deleted);
    EXPECT_EQ(saveAt(done, 9)->blocks, (std::vector<int>{9, 2, 14}));
    EXPECT_EQ(done.model.slot(9).state, 0xA1);
    EXPECT_EQ(done.model.slot(2).state, 0xA2);
    EXPECT_EQ(done.model.slot(14).state, 0xA3);
    std::vector<std::size_t> expected;
    // Only the state byte and the checksum byte of frames 2, 9 and 14 may change; they are listed
    // in rising slot order, as differences gives them.
    for (const int slot : {2, 9, 14}) {
        expected.push_back(slot * kFrame);
        expected.push_back(slot * kFrame + 0x7F);
    }
    EXPECT_EQ(differences(card.image, done.image), expected);
}

TEST(DeleteAndRestore, GiveBackTheSameImage) {
    Bytes comments(15 * kCommentSize, 'x');
    const Card card = cardOf(threeSaves(), comments);
    // Both a three-block save and a one-block one come back byte for byte, and the comments are
    // never touched.
    for (const int slot : {9, 5}) {
        const Card deleted = edited(cardformat::deleteSave(card, slot));
        const Card restored = edited(cardformat::restoreSave(deleted, slot));
        EXPECT_EQ(restored.image, card.image) << "slot " << slot;
        EXPECT_EQ(restored.dexComments, comments);
    }
}

TEST(DeleteAndRestore, RefuseWhatNoSaveBegins) {
    const Card card = cardOf(threeSaves());
    // Out-of-range slots, the free slot 1 and slots 2 and 14, which are middle and last blocks of
    // a chain, all start no save.
    for (const int slot : {-1, 0, 1, 2, 14, 16}) {
        EXPECT_EQ(refusal(cardformat::deleteSave(card, slot)),
                  (EditRefusal{.kind = Kind::NoSave, .slot = slot}));
        EXPECT_EQ(refusal(cardformat::restoreSave(card, slot)),
                  (EditRefusal{.kind = Kind::NoSave, .slot = slot}));
    }
    // A deleted save cannot be deleted again, nor a save in use restored.
    EXPECT_EQ(refusal(cardformat::deleteSave(card, 7)),
              (EditRefusal{.kind = Kind::NotInUse, .slot = 7}));
    EXPECT_EQ(refusal(cardformat::restoreSave(card, 5)),
              (EditRefusal{.kind = Kind::NotDeleted, .slot = 5}));
}

TEST(Restore, RefusesWhenABlockWasTakenSince) {
    TestCard setup;
    setup.addSave({12, 13}, "OLD", kTitle).deleteSave({12, 13});
    // Another tool put a save into OLD's last block without removing OLD.
    setup.addSave({13}, "TAKER", kTitle);
    // Slot 13 is now the first block of another save, so restoring OLD would take it back.
    EXPECT_EQ(refusal(cardformat::restoreSave(cardOf(setup), 12)),
              (EditRefusal{.kind = Kind::BlocksTaken, .slot = 12}));
}

TEST(Restore, RefusesWhenTheSizeAsksForMoreBlocksThanTheChainHolds) {
    TestCard setup;
    // The size asks for two blocks but the chain has one, which is refused the same way.
    setup.addSave({4}, "OLD", kTitle).deleteSave({4}).setSize(4, 2 * kBlock);
    EXPECT_EQ(refusal(cardformat::restoreSave(cardOf(setup), 4)),
              (EditRefusal{.kind = Kind::BlocksTaken, .slot = 4}));
}

TEST(Restore, RefusesWhenTheNameIsInUseAgain) {
    TestCard setup;
    setup.addSave({4}, "GT", kTitle).deleteSave({4}).addSave({9}, "GT", kTitle);
    // A save in use has taken the name, and the refusal gives that save's slot, 9.
    EXPECT_EQ(refusal(cardformat::restoreSave(cardOf(setup), 4)),
              (EditRefusal{.kind = Kind::NameInUse, .slot = 9}));
}

TEST(Export, GivesTheSaveInChainOrderInUseOrDeleted) {
    TestCard setup = threeSaves();
    const Card card = cardOf(setup);
    // Both the saves in use and the deleted one in slot 7 export; the blocks are joined in chain
    // order, so A comes as 9, 2, 14.
    for (const int slot : {9, 5, 7}) {
        const auto save = cardformat::exportSave(card, slot);
        ASSERT_TRUE(std::holds_alternative<SaveData>(save)) << "slot " << slot;
        Bytes blocks;
        for (const int block : saveAt(card, slot)->blocks) {
            const auto at = card.image.begin() + block * static_cast<int>(kBlock);
            blocks.insert(blocks.end(), at, at + static_cast<int>(kBlock));
        }
        EXPECT_EQ(Bytes(std::get<SaveData>(save).blocks().begin(),
                        std::get<SaveData>(save).blocks().end()),
                  blocks);
        EXPECT_EQ(std::get<SaveData>(save).name(), saveAt(card, slot)->fileName);
    }
}

TEST(Export, RefusesWhatIsNoWholeSave) {
    using ExportKind = ExportRefusal::Kind;
    TestCard setup = threeSaves();
    setup.addSave({11}, "", kTitle);
    setup.addSave({12}, "NO TITLE", kTitle).frame(12, 0)[0] = 0;
    // CUT is deleted over 13 and 15, then slot 15 is taken by another save, leaving CUT a
    // one-block chain against a two-block size.
    setup.addSave({13, 15}, "CUT", kTitle).deleteSave({13, 15}).addSave({15}, "TAKER", kTitle);
    const Card card = cardOf(setup);
    const std::pair<int, ExportRefusal> cases[] = {
        {0, {.kind = ExportKind::NoSave, .slot = 0}},
        {2, {.kind = ExportKind::NoSave, .slot = 2}},
        {1, {.kind = ExportKind::NoSave, .slot = 1}},
        {16, {.kind = ExportKind::NoSave, .slot = 16}},
        {11,
         {.kind = ExportKind::NotASave, .slot = 11, .why = cardformat::SaveRefusal::Kind::BadName}},
        {12,
         {.kind = ExportKind::NotASave,
          .slot = 12,
          .why = cardformat::SaveRefusal::Kind::NoTitleFrame}},
        {13, {.kind = ExportKind::ChainMismatch, .slot = 13, .blocks = 1, .needed = 2}},
    };
    // Slots 0 and 16 lie outside the card, 2 is a middle block and 1 is free; 11 has an empty
    // name, 12's title frame starts with a zero byte, and 13's chain is short.
    for (const auto& [slot, expected] : cases) {
        const auto result = cardformat::exportSave(card, slot);
        ASSERT_TRUE(std::holds_alternative<ExportRefusal>(result)) << "slot " << slot;
        EXPECT_EQ(std::get<ExportRefusal>(result), expected) << "slot " << slot;
    }
}

}  // namespace
