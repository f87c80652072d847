// Saves and edits on the real files of the samples folder: the PS3's .psv against the same save
// raw and on a PSP's card, and imports into a blank card, a full one and one of deleted saves.

#include <gtest/gtest.h>

#include <filesystem>

#include "cardformat/card_edit.h"
#include "cardformat/card_file.h"
#include "cardformat/psv_file.h"
#include "cardformat/save_file.h"
#include "cardformat/save_file_name.h"
#include "test_support.h"

namespace {

using cardformat::Card;
using cardformat::EditRefusal;
using cardformat::Imported;
using cardformat::RemovedSave;
using cardformat::SaveData;
using cardformat::SaveFileRead;
using testsupport::Bytes;
namespace fs = std::filesystem;

// The name of the PS3's .psv sample; kRaw names the same save as a raw file, and kSaveName is the
// save name that reading either file must report.
constexpr const char* kPsv = "BASLUS-009584753322D37.PSV";
constexpr const char* kRaw = "BASLUS-00958GS2-7";
constexpr const char* kSaveName = "BASLUS-00958GS2-7";

// Reads a file from the samples folder. A missing sample is recorded as a failure but gives empty
// Bytes, so the test carries on and fails at the parse instead of stopping here.
Bytes sample(const std::string& name) {
    const fs::path path = testsupport::SamplesDir() / name;
    EXPECT_TRUE(fs::exists(path)) << "missing sample " << path;
    return fs::exists(path) ? testsupport::ReadFile(path) : Bytes{};
}

// The file's extension goes to ReadCardFile along with the bytes. A refused card is recorded as a
// failure and replaced by a freshly formatted card, so later expectations fail rather than throw
// on a bad std::get.
Card sampleCard(const fs::path& name) {
    const auto read = cardformat::ReadCardFile(sample(name.string()), name.extension().string());
    EXPECT_TRUE(std::holds_alternative<cardformat::CardFile>(read)) << name;
    return std::holds_alternative<cardformat::CardFile>(read)
               ? std::get<cardformat::CardFile>(read).card
               : cardformat::formatCard();
}

// The same name serves both as the sample to load and as the file name readSaveFile receives. On a
// refusal the refusal kind is printed as an int and nullopt is returned, so callers ASSERT on the
// optional.
std::optional<SaveFileRead> readSample(const char* name) {
    const auto read = cardformat::readSaveFile(sample(name), name);
    if (!std::holds_alternative<SaveFileRead>(read)) {
        ADD_FAILURE() << name << " refused: kind "
                      << static_cast<int>(std::get<cardformat::SaveFileRefusal>(read).why.kind);
        return std::nullopt;
    }
    return std::get<SaveFileRead>(read);
}

// Exports one directory slot of a card, turning an ExportRefusal into a recorded failure and
// nullopt.
std::optional<SaveData> exported(const Card& card, int slot) {
    const auto save = cardformat::exportSave(card, slot);
    if (!std::holds_alternative<SaveData>(save)) {
        ADD_FAILURE() << "slot " << slot << " not exported: kind "
                      << static_cast<int>(std::get<cardformat::ExportRefusal>(save).kind);
        return std::nullopt;
    }
    return std::get<SaveData>(save);
}

// Unwraps any edit result: importSave gives Imported, while deleteSave and restoreSave give Card.
// A refusal prints its kind and slot and yields nullopt.
template <typename Result>
std::optional<Result> edited(const std::variant<Result, EditRefusal>& result) {
    if (const auto* refusal = std::get_if<EditRefusal>(&result)) {
        ADD_FAILURE() << "refused: kind " << static_cast<int>(refusal->kind) << ", slot "
                      << refusal->slot;
        return std::nullopt;
    }
    return std::get<Result>(result);
}

// Little-endian 32-bit read: the bytes 00 20 00 00 at `at` give 0x2000.
std::uint32_t at32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      bytes[at + 3] << 24);
}

TEST(PsvSample, VerifiesAndHoldsTheRawFilesSaveAndSlot13OfThePspCard) {
    // The sample's header at 0x5C holds the size of one 8192-byte block although the save spans
    // two blocks. The next test's single expected difference depends on this, so it is asserted
    // first.
    ASSERT_EQ(at32(sample(kPsv), 0x5C), 0x2000u) << "the sample holds a one-block size again";
    const std::optional<SaveFileRead> psv = readSample(kPsv);
    const std::optional<SaveFileRead> raw = readSample(kRaw);
    ASSERT_TRUE(psv && raw);
    EXPECT_EQ(psv->format, cardformat::SaveFormat::Psv);
    EXPECT_EQ(psv->signature, cardformat::VmpSignatureStatus::Valid);
    EXPECT_EQ(raw->format, cardformat::SaveFormat::Raw);
    EXPECT_EQ(psv->save.name(), kSaveName);
    EXPECT_EQ(psv->save.blockCount(), 2u);
    EXPECT_EQ(psv->save.title(), "SUIKODEN2-(7) LV60  32:54:42");
    // The .psv and the raw file must decode to equal SaveData, and slot 13 of the PSP-signed card
    // must export that same save.
    EXPECT_EQ(raw->save, psv->save);
    EXPECT_EQ(exported(sampleCard("suikoden-2.psp-signature.vmp"), 13), psv->save);
}

TEST(PsvSample, OursDiffersOnlyInTheTrueSizeAgainAndTheSignatureAndVerifies) {
    const Bytes theirs = sample(kPsv);
    const std::optional<SaveFileRead> psv = readSample(kPsv);
    ASSERT_TRUE(psv);
    cardformat::SignatureSeed seed{};
    // Reuses the sample's own seed from offset 0x08, so that everything outside the signature can
    // be compared byte for byte.
    std::copy_n(theirs.begin() + 0x08, seed.size(), seed.begin());
    const std::optional<Bytes> ours = cardformat::writePsvFile(psv->save, seed);
    ASSERT_TRUE(ours);
    ASSERT_EQ(ours->size(), theirs.size());
    std::vector<std::size_t> differ;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        // Bytes 0x1C to 0x2F are left out of the comparison, since the test name says the
        // signature is allowed to differ.
        if ((*ours)[i] != theirs[i] && (i < 0x1C || i >= 0x30)) {
            differ.push_back(i);
        }
    }
    // Writing 0x4000 in place of 0x2000 changes only the high byte: 0x5C stays 0x00 and 0x5D goes
    // from 0x20 to 0x40.
    EXPECT_EQ(differ, std::vector<std::size_t>{0x5D}) << "0x4000 rather than 0x2000";
    EXPECT_EQ(at32(*ours, 0x5C), 0x4000u);

    // Both the seeded output and one written with the default seed must read back with a valid
    // signature and the same save.
    for (const std::optional<Bytes>& file : {ours, cardformat::writePsvFile(psv->save)}) {
        ASSERT_TRUE(file);
        const auto read = cardformat::readPsvFile(*file);
        ASSERT_TRUE(std::holds_alternative<cardformat::PsvRead>(read));
        EXPECT_EQ(std::get<cardformat::PsvRead>(read).signature,
                  cardformat::VmpSignatureStatus::Valid);
        EXPECT_EQ(std::get<cardformat::PsvRead>(read).save, psv->save);
    }
}

TEST(PsvSample, IsNamedAsThePs3NamesIt) {
    const std::optional<SaveFileRead> raw = readSample(kRaw);
    ASSERT_TRUE(raw);
    // The names are wrapped in the variant type so that a returned UnfitFileName compares unequal
    // rather than failing to compile.
    EXPECT_EQ(cardformat::saveFileName(raw->save, cardformat::SaveFormat::Psv),
              (std::variant<std::string, cardformat::UnfitFileName>(kPsv)));
    EXPECT_EQ(cardformat::saveFileName(raw->save, cardformat::SaveFormat::Raw),
              (std::variant<std::string, cardformat::UnfitFileName>(kRaw)));
}

TEST(FormattedCard, IsTheBlankSample) {
    const Card card = cardformat::formatCard();
    // A formatted card must match blank.mcd byte for byte and leave all 15 data blocks free.
    EXPECT_EQ(card.image, sample("blank.mcd"));
    EXPECT_TRUE(card.model.problems.empty());
    EXPECT_EQ(card.model.freeBlocks, 15);
}

TEST(ImportSample, IntoABlankCardTakesTheFirstBlocks) {
    const std::optional<SaveFileRead> psv = readSample(kPsv);
    ASSERT_TRUE(psv);
    const std::optional<Imported> imported =
        edited(cardformat::importSave(sampleCard("blank.mcd"), psv->save));
    ASSERT_TRUE(imported);
    // The two-block save takes the first directory slot and blocks 1 and 2, which leaves 15 − 2 =
    // 13 free.
    EXPECT_EQ(imported->slot, 1);
    EXPECT_EQ(imported->card.model.saves.at(0).blocks, (std::vector<int>{1, 2}));
    EXPECT_EQ(imported->card.model.saves.at(0).title, "SUIKODEN2-(7) LV60  32:54:42");
    EXPECT_EQ(imported->card.model.freeBlocks, 13);
    EXPECT_TRUE(imported->card.model.problems.empty());
    EXPECT_EQ(exported(imported->card, 1), psv->save);
}

TEST(ImportSample, IntoAFullCardIsRefused) {
    const std::optional<SaveFileRead> raw = readSample(kRaw);
    ASSERT_TRUE(raw);
    const auto result = cardformat::importSave(sampleCard("MemoryCard2-1.mcd"), raw->save);
    ASSERT_TRUE(std::holds_alternative<EditRefusal>(result));
    // A full card is refused with the shortfall stated: 2 blocks needed and none available.
    EXPECT_EQ(std::get<EditRefusal>(result),
              (EditRefusal{.kind = EditRefusal::Kind::NoRoom, .needed = 2, .available = 0}));
}

TEST(ImportSample, OverDeletedSavesRemovesThoseItTakesABlockOf) {
    const Card card = sampleCard("gran-turismo.26537.gme");
    // The free count includes blocks held by deleted saves. This card has no truly empty block, so
    // every block of the import must come from deleted saves.
    ASSERT_EQ(card.model.freeBlocks, 7) << "seven blocks of deleted saves, none free";
    const std::optional<SaveFileRead> raw = readSample(kRaw);
    ASSERT_TRUE(raw);
    // Builds a three-block save named like the GT save in slot 7. It starts from the raw sample's
    // two blocks and pads the third block with 0x5A.
    const SaveData three = std::get<SaveData>(cardformat::makeSaveData("BASCUS-94194GT", [&] {
        Bytes blocks(raw->save.blocks().begin(), raw->save.blocks().end());
        blocks.resize(3 * 8192, 0x5A);
        return blocks;
    }()));
    const std::optional<Imported> imported =
        edited(cardformat::importSave(card, three, {.replace = true}));
    ASSERT_TRUE(imported);
    // GT in 7 is replaced first; the lowest deleted blocks are 1 and 2 (GT_COMPRESS01's) and 3
    // (WARZONE's first, whose other block, 5, is freed).
    EXPECT_EQ(imported->replaced, std::vector<int>{7});
    EXPECT_EQ(imported->card.model.saves.at(0).blocks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(imported->removed,
              (std::vector<RemovedSave>{{1, "GT_COMPRESS01"}, {3, "BASLUS-00495WARZONE"}}));
    EXPECT_EQ(imported->card.model.slot(5).state, 0xA0);
    std::vector<std::pair<int, bool>> saves;
    for (const cardformat::Save& save : imported->card.model.saves) {
        saves.emplace_back(save.slot, save.deleted);
    }
    // Only saves untouched by the import keep their slots and their deleted flags; the new save
    // sits in slot 1 and slot 13 is still in use.
    EXPECT_EQ(saves, (std::vector<std::pair<int, bool>>{
                         {1, false}, {4, true}, {6, true}, {7, true}, {9, true}, {13, false}}));
    EXPECT_EQ(exported(imported->card, 1), three);
}

TEST(ImportSample, KeepsTheCommentsOfTheSavesThatStay) {
    const Card card = sampleCard("gran-turismo.26537-output.gme");
    const std::optional<SaveFileRead> raw = readSample(kRaw);
    ASSERT_TRUE(raw);
    const std::optional<Imported> imported = edited(cardformat::importSave(card, raw->save));
    ASSERT_TRUE(imported);
    // This card's first free directory slot is 9. Slots 1 and 6 have non-empty comments, which
    // must come through the edit unchanged, and the new save gets an empty comment.
    EXPECT_EQ(imported->slot, 9);
    for (const int slot : {1, 6}) {
        EXPECT_EQ(imported->card.comment(slot), card.comment(slot));
        EXPECT_FALSE(card.comment(slot).empty());
    }
    EXPECT_EQ(imported->card.comment(9), "");
}

// Over every save of every sample card: export then import into a formatted card gives the same
// save back, and deleting then restoring a save in use gives back the same image.
TEST(EditSamples, ExportImportAndDeleteRestoreGiveBackWhatWasThere) {
    for (const fs::path& path : testsupport::SampleCards()) {
        SCOPED_TRACE(path.filename().string());
        const Card card = sampleCard(path.filename());
        // A card with directory problems would make the round trips below meaningless, so each
        // sample must be clean before its saves are tried.
        ASSERT_TRUE(cardformat::directoryProblems(card.model).empty());
        for (const cardformat::Save& save : card.model.saves) {
            SCOPED_TRACE("slot " + std::to_string(save.slot));
            const std::optional<SaveData> out = exported(card, save.slot);
            ASSERT_TRUE(out);
            // Every save format must round-trip. The file is named under POSIX rules and that name
            // is handed back to readSaveFile, as a real file on disk would be.
            for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
                const auto name =
                    cardformat::saveFileName(*out, row.format, cardformat::FileNameRules::Posix);
                const std::optional<Bytes> file = cardformat::writeSaveFile(*out, row.format);
                ASSERT_TRUE(std::holds_alternative<std::string>(name) && file);
                const auto read = cardformat::readSaveFile(*file, std::get<std::string>(name));
                ASSERT_TRUE(std::holds_alternative<SaveFileRead>(read)) << row.name;
                EXPECT_EQ(std::get<SaveFileRead>(read).save, *out) << row.name;
            }
            const std::optional<Imported> in =
                edited(cardformat::importSave(cardformat::formatCard(), *out));
            ASSERT_TRUE(in);
            EXPECT_EQ(exported(in->card, in->slot), out);
            // Saves that are already deleted only go through the export and import round trip;
            // deleting and restoring applies to saves in use.
            if (save.deleted) {
                continue;
            }
            const std::optional<Card> deleted = edited(cardformat::deleteSave(card, save.slot));
            ASSERT_TRUE(deleted);
            const std::optional<Card> restored =
                edited(cardformat::restoreSave(*deleted, save.slot));
            ASSERT_TRUE(restored);
            // Restoring must undo the delete exactly, down to every byte of the card image.
            EXPECT_EQ(restored->image, card.image);
        }
    }
}

}  // namespace
