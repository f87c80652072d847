// Save files read and written: a table of files in every layout and their results, each refusal
// included; what each writer puts where; the names of the files saves are exported to.

#include "cardformat/save_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "cardformat/action_replay_file.h"
#include "cardformat/raw_save_file.h"
#include "cardformat/save_file_name.h"
#include "test_save.h"
#include "test_support.h"

namespace {

using cardformat::SaveFormat;
using cardformat::SaveRefusal;
using cardformat::VmpSignatureStatus;
using testsupport::Bytes;
using testsupport::SaveBlocks;
using Why = SaveRefusal::Kind;

constexpr std::size_t kBlock = 8192;

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void putText(Bytes& bytes, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

Bytes join(Bytes header, const Bytes& blocks) {
    return testsupport::Concat(header, blocks);
}

// An MCS file as other tools write it: the directory frame as the card held it.
Bytes mcs(const std::string& name, const Bytes& blocks, std::uint8_t state = 0x51,
          std::optional<std::uint32_t> size = std::nullopt) {
    Bytes frame(128, 0);
    frame[0] = state;
    put32(frame, 4, size.value_or(static_cast<std::uint32_t>(blocks.size())));
    frame[8] = frame[9] = 0xFF;
    putText(frame, 0x0A, name);
    for (std::size_t i = 0; i < 0x7F; ++i) {
        frame[0x7F] ^= frame[i];
    }
    return join(frame, blocks);
}

Bytes actionReplay(const std::string& name, const Bytes& blocks) {
    Bytes header(54, 0);
    putText(header, 0, name);
    putText(header, 0x15, "SAVE");
    return join(header, blocks);
}

// An unsigned .psv; `at5C` is what 0x5C holds.
Bytes psv(const std::string& name, const Bytes& blocks, std::optional<std::uint32_t> at5C = {}) {
    Bytes header(0x84, 0);
    putText(header, 0, std::string("\0VSP", 4));
    const auto size = static_cast<std::uint32_t>(blocks.size());
    put32(header, 0x38, 0x14);
    put32(header, 0x3C, 1);
    put32(header, 0x40, size);
    put32(header, 0x44, 0x84);
    put32(header, 0x48, 0x200);
    put32(header, 0x5C, at5C.value_or(size));
    put32(header, 0x60, 0x9003);
    putText(header, 0x64, name);
    return join(header, blocks);
}

Bytes signedPsv(std::size_t blocks) {
    return *cardformat::writePsvFile(testsupport::MakeSave("BASLUS-00067DRAX00", blocks));
}

Bytes changed(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

struct FileCase {
    const char* label;
    std::function<Bytes()> file;
    std::string fileName;
    std::optional<SaveFormat> format;
    // A refusal, or the name and block count read.
    std::optional<SaveRefusal> refusal{};
    std::string name{};
    std::size_t blocks = 0;
    std::optional<VmpSignatureStatus> signature{};
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.label;
}

class SaveFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(SaveFileTest, ReadsAsTheTableSays) {
    const FileCase& c = GetParam();
    const Bytes file = c.file();
    EXPECT_EQ(cardformat::detectSaveFormat(file, c.fileName), c.format);
    const auto read = cardformat::readSaveFile(file, c.fileName);
    if (c.refusal) {
        ASSERT_TRUE(std::holds_alternative<cardformat::SaveFileRefusal>(read));
        const auto& refusal = std::get<cardformat::SaveFileRefusal>(read);
        EXPECT_EQ(refusal.format, c.format);
        EXPECT_EQ(refusal.why, *c.refusal)
            << "kind " << static_cast<int>(refusal.why.kind) << ", offset " << refusal.why.offset
            << ", found " << refusal.why.found;
        return;
    }
    ASSERT_TRUE(std::holds_alternative<cardformat::SaveFileRead>(read))
        << "refused: kind " << static_cast<int>(std::get<1>(read).why.kind);
    const auto& got = std::get<cardformat::SaveFileRead>(read);
    EXPECT_EQ(got.format, c.format);
    EXPECT_EQ(got.save.name(), c.name);
    EXPECT_EQ(got.save.blockCount(), c.blocks);
    // The blocks are the file's last bytes in every layout.
    EXPECT_TRUE(std::equal(got.save.blocks().begin(), got.save.blocks().end(),
                           file.end() - static_cast<std::ptrdiff_t>(c.blocks * kBlock)));
    EXPECT_EQ(got.signature, c.signature);
}

const std::string kName = "BASLUS-00067DRAX00";

SaveRefusal refused(Why kind) {
    return SaveRefusal{.kind = kind};
}
SaveRefusal wrongSize(std::uint64_t size) {
    return SaveRefusal{.kind = Why::WrongSize, .size = size};
}
SaveRefusal blockCount(std::size_t blocks) {
    return SaveRefusal{.kind = Why::BlockCount, .blocks = blocks};
}
SaveRefusal mismatch(std::size_t offset, std::uint64_t found) {
    return SaveRefusal{.kind = Why::HeaderMismatch, .offset = offset, .found = found};
}

INSTANTIATE_TEST_SUITE_P(
    Mcs, SaveFileTest,
    testing::Values(FileCase{"OneBlock",
                             [] { return mcs(kName, SaveBlocks(1)); },
                             "a.mcs",
                             SaveFormat::Mcs,
                             {},
                             kName,
                             1},
                    FileCase{"Ps1ByItsExtension",
                             [] { return mcs(kName, SaveBlocks(2)); },
                             "a.PS1",
                             SaveFormat::Ps1,
                             {},
                             kName,
                             2},
                    FileCase{"FoundWhateverItsName",
                             [] { return mcs(kName, SaveBlocks(15)); },
                             "a.psv",
                             SaveFormat::Mcs,
                             {},
                             kName,
                             15},
                    FileCase{"DeletedOnItsCard",
                             [] { return mcs(kName, SaveBlocks(1), 0xA1); },
                             "a.mcs",
                             SaveFormat::Mcs,
                             {},
                             kName,
                             1},
                    FileCase{"SizeNotWholeBlocks",
                             [] { return mcs(kName, SaveBlocks(2), 0x51, 8193); },
                             "a.mcs",
                             SaveFormat::Mcs,
                             {},
                             kName,
                             2},
                    FileCase{"TwentyCharacterName",
                             [] { return mcs("BASLUS-00594G03u1@LA", SaveBlocks(1)); },
                             "a.mcs",
                             SaveFormat::Mcs,
                             {},
                             "BASLUS-00594G03u1@LA",
                             1},
                    FileCase{"LowerCaseTitleMark",
                             [] { return mcs(kName, SaveBlocks(1, 1, "sc")); },
                             "a.mcs",
                             SaveFormat::Mcs,
                             {},
                             kName,
                             1},
                    FileCase{"OneByteShort",
                             [] {
                                 Bytes file = mcs(kName, SaveBlocks(1));
                                 file.pop_back();
                                 return file;
                             },
                             "a.mcs", SaveFormat::Mcs, wrongSize(128 + kBlock - 1)},
                    FileCase{"FrameOnly", [] { return mcs(kName, {}); }, "a.mcs", SaveFormat::Mcs,
                             blockCount(0)},
                    FileCase{"SixteenBlocks", [] { return mcs(kName, SaveBlocks(16)); }, "a.mcs",
                             SaveFormat::Mcs, blockCount(16)},
                    FileCase{"MiddleBlockState", [] { return mcs(kName, SaveBlocks(1), 0x52); },
                             "a.mcs", SaveFormat::Mcs, mismatch(0, 0x52)},
                    FileCase{"SizeOfAnotherBlockCount",
                             [] { return mcs(kName, SaveBlocks(2), 0x51, 3 * kBlock); }, "a.mcs",
                             SaveFormat::Mcs, mismatch(4, 3 * kBlock)},
                    FileCase{"SizeOneByteOverTheBlocks",
                             [] { return mcs(kName, SaveBlocks(2), 0x51, 2 * kBlock + 1); },
                             "a.mcs", SaveFormat::Mcs, mismatch(4, 2 * kBlock + 1)},
                    FileCase{"NoName", [] { return mcs("", SaveBlocks(1)); }, "a.mcs",
                             SaveFormat::Mcs, refused(Why::BadName)},
                    FileCase{"NameNotAscii", [] { return mcs("BASLUS-00067\xE9", SaveBlocks(1)); },
                             "a.mcs", SaveFormat::Mcs, refused(Why::BadName)},
                    FileCase{"NoTitleFrame", [] { return mcs(kName, SaveBlocks(1, 1, "SX")); },
                             "a.mcs", SaveFormat::Mcs, refused(Why::NoTitleFrame)}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    ActionReplay, SaveFileTest,
    testing::Values(
        FileCase{"Psx",
                 [] { return actionReplay(kName, SaveBlocks(3)); },
                 "a.psx",
                 SaveFormat::Psx,
                 {},
                 kName,
                 3},
        FileCase{"PdaByItsExtension",
                 [] { return actionReplay(kName, SaveBlocks(1)); },
                 "A.PDA",
                 SaveFormat::Pda,
                 {},
                 kName,
                 1},
        FileCase{"McxByItsExtension",
                 [] { return actionReplay(kName, SaveBlocks(1)); },
                 "a.mcx",
                 SaveFormat::Mcx,
                 {},
                 kName,
                 1},
        FileCase{"PsxWithoutAnExtensionOfItsOwn",
                 [] { return actionReplay(kName, SaveBlocks(1)); },
                 "a.mcb.bak",
                 SaveFormat::Psx,
                 {},
                 kName,
                 1},
        FileCase{"NameFillsItsField",
                 [] { return actionReplay("BASLUS-00594G03u1@LA", SaveBlocks(1)); },
                 "a.mcb",
                 SaveFormat::Mcb,
                 {},
                 "BASLUS-00594G03u1@LA",
                 1},
        FileCase{"NameWithoutItsNul",
                 [] { return actionReplay("BASLUS-00594G03u1@LAX", SaveBlocks(1)); }, "a.mcb",
                 SaveFormat::Mcb, refused(Why::BadName)},
        FileCase{"ThreeBytesOver",
                 [] {
                     return testsupport::Concat(actionReplay(kName, SaveBlocks(1)), {1, 2, 3});
                 },
                 "a.psx", SaveFormat::Psx, wrongSize(54 + kBlock + 3)},
        FileCase{"NoTitleFrame", [] { return actionReplay(kName, Bytes(kBlock, 0)); }, "a.psx",
                 SaveFormat::Psx, refused(Why::NoTitleFrame)}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Psv, SaveFileTest,
    testing::Values(
        FileCase{"Signed",
                 [] { return signedPsv(2); },
                 "a.psv",
                 SaveFormat::Psv,
                 {},
                 kName,
                 2,
                 VmpSignatureStatus::Valid},
        FileCase{"BlockChangedUnderItsSignature",
                 [] { return changed(signedPsv(2), 0x84 + kBlock + 7, 0); },
                 "a.psv",
                 SaveFormat::Psv,
                 {},
                 kName,
                 2,
                 VmpSignatureStatus::Wrong},
        FileCase{"Unsigned",
                 [] { return psv(kName, SaveBlocks(1)); },
                 "a.psv",
                 SaveFormat::Psv,
                 {},
                 kName,
                 1,
                 VmpSignatureStatus::Missing},
        FileCase{"OneBlockSizeAgainOfATwoBlockSave",
                 [] { return psv(kName, SaveBlocks(2), 0x2000); },
                 "a.psv",
                 SaveFormat::Psv,
                 {},
                 kName,
                 2,
                 VmpSignatureStatus::Missing},
        FileCase{"OtherSizeAgain", [] { return psv(kName, SaveBlocks(2), 0x6000); }, "a.psv",
                 SaveFormat::Psv, mismatch(0x5C, 0x6000)},
        FileCase{"PlayStation2Save", [] { return changed(psv(kName, SaveBlocks(1)), 0x3C, 2); },
                 "a.psv", SaveFormat::Psv, mismatch(0x3C, 2)},
        FileCase{"TypeHeaderSize", [] { return changed(psv(kName, SaveBlocks(1)), 0x38, 0x2C); },
                 "a.psv", SaveFormat::Psv, mismatch(0x38, 0x2C)},
        FileCase{"SizeOfAnotherBlockCount",
                 [] { return changed(psv(kName, SaveBlocks(1)), 0x41, 0x40); }, "a.psv",
                 SaveFormat::Psv, mismatch(0x40, 0x4000)},
        FileCase{"BlocksElsewhere", [] { return changed(psv(kName, SaveBlocks(1)), 0x44, 0x80); },
                 "a.psv", SaveFormat::Psv, mismatch(0x44, 0x80)},
        FileCase{"NoMagic", [] { return changed(psv(kName, SaveBlocks(1)), 1, 'W'); }, "a.psv",
                 SaveFormat::Psv, mismatch(0, 0x50535700)},
        FileCase{"CutShort",
                 [] {
                     Bytes file = psv(kName, SaveBlocks(1));
                     file.resize(0x84 + 100);
                     return file;
                 },
                 "a.psv", SaveFormat::Psv, wrongSize(0x84 + 100)},
        FileCase{"NoName", [] { return psv("", SaveBlocks(1)); }, "a.psv", SaveFormat::Psv,
                 refused(Why::BadName)}),
    [](const auto& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(
    Raw, SaveFileTest,
    testing::Values(FileCase{"NamedAfterTheSave",
                             [] { return SaveBlocks(2); },
                             kName,
                             SaveFormat::Raw,
                             {},
                             kName,
                             2},
                    FileCase{"ProductCodeWithinTheName",
                             [] { return SaveBlocks(5); },
                             "gran-turismo.26537-BASCUS-94194GT.srm",
                             SaveFormat::Raw,
                             {},
                             "BASCUS-94194GT",
                             5},
                    FileCase{"AnyNameOfTwentyCharacters",
                             [] { return SaveBlocks(1); },
                             "exactly-twenty-chars.SAV",
                             SaveFormat::Raw,
                             {},
                             "exactly-twenty-chars",
                             1},
                    FileCase{"LongNameWithoutProductCode", [] { return SaveBlocks(1); },
                             "a-name-of-twenty-one!.bin", SaveFormat::Raw, refused(Why::Unnamable)},
                    FileCase{"SixteenBlocksOfAWholeCard", [] { return SaveBlocks(16); }, kName,
                             SaveFormat::Raw, blockCount(16)},
                    FileCase{"Empty", [] { return Bytes{}; }, kName, SaveFormat::Raw,
                             blockCount(0)},
                    FileCase{"NoTitleFrame", [] { return Bytes(kBlock, 0); }, kName,
                             SaveFormat::Raw, refused(Why::NoTitleFrame)}),
    [](const auto& info) { return std::string(info.param.label); });

// What no layout recognises, and a file two layouts recognise as much as each other.
INSTANTIATE_TEST_SUITE_P(Detection, SaveFileTest,
                         testing::Values(FileCase{"NoLayout", [] { return Bytes(1000, 0x20); },
                                                  "a.mcs", std::nullopt, wrongSize(1000)},
                                         FileCase{"TitleMarksOfTwoLayoutsTheNameChoosesRaw",
                                                  [] {
                                                      Bytes file = SaveBlocks(1);
                                                      putText(file, 54, "SC");
                                                      file.push_back(0);
                                                      return file;
                                                  },
                                                  "a.srm", SaveFormat::Raw, wrongSize(kBlock + 1)},
                                         FileCase{"TitleMarksOfTwoLayoutsTheNameChoosesTheHeader",
                                                  [] {
                                                      Bytes file = SaveBlocks(1);
                                                      putText(file, 54, "SC");
                                                      file.push_back(0);
                                                      return file;
                                                  },
                                                  "a.psx", SaveFormat::Psx, wrongSize(kBlock + 1)},
                                         FileCase{"TitleMarksOfTwoLayoutsNoNameChoosesTheHeader",
                                                  [] {
                                                      Bytes file = SaveBlocks(1);
                                                      putText(file, 54, "SC");
                                                      file.push_back(0);
                                                      return file;
                                                  },
                                                  "a", SaveFormat::Psx, wrongSize(kBlock + 1)}),
                         [](const auto& info) { return std::string(info.param.label); });

// Every format's file, read back, is the save written, and is found as that format.
TEST(SaveFileWrite, ReadsBackAsTheSameSaveInEveryFormat) {
    const cardformat::SaveData save = testsupport::MakeSave(kName, 3, 9);
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        SCOPED_TRACE(std::string(row.name));
        const std::optional<Bytes> file = cardformat::writeSaveFile(save, row.format);
        ASSERT_TRUE(file);
        const auto name = cardformat::saveFileName(save, row.format);
        ASSERT_TRUE(std::holds_alternative<std::string>(name));
        const auto read = cardformat::readSaveFile(*file, std::get<std::string>(name));
        ASSERT_TRUE(std::holds_alternative<cardformat::SaveFileRead>(read));
        EXPECT_EQ(std::get<cardformat::SaveFileRead>(read).save, save);
        EXPECT_EQ(std::get<cardformat::SaveFileRead>(read).format, row.format);
    }
}

TEST(SaveFileWrite, McsFrameHoldsTheStateSizeEndAndNameAndNothingElse) {
    const cardformat::SaveData save = testsupport::MakeSave("BESLES-00477", 2);
    const Bytes file = *cardformat::writeSaveFile(save, SaveFormat::Mcs);
    Bytes frame(128, 0);
    frame[0] = 0x51;
    frame[5] = 0x40;  // 0x4000, two blocks
    frame[8] = frame[9] = 0xFF;
    putText(frame, 0x0A, "BESLES-00477");
    frame[0x7F] = 0x51 ^ 0x40 ^ 0xFF ^ 0xFF;
    for (const char c : std::string("BESLES-00477")) {
        frame[0x7F] ^= static_cast<std::uint8_t>(c);
    }
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 128), frame);
    EXPECT_TRUE(std::equal(save.blocks().begin(), save.blocks().end(), file.begin() + 128));
}

TEST(SaveFileWrite, ActionReplayHeaderHoldsTheNameAndTheTitleInAscii) {
    Bytes blocks = SaveBlocks(1);
    // "Ａ", "あ", "b", "１", then NULs: full-width letters and digits as ASCII, the rest "?".
    const Bytes title{0x82, 0x60, 0x82, 0xA0, 'b', 0x82, 0x50};
    std::fill(blocks.begin() + 4, blocks.begin() + 68, std::uint8_t{0});
    std::copy(title.begin(), title.end(), blocks.begin() + 4);
    const auto save = std::get<cardformat::SaveData>(cardformat::makeSaveData(kName, blocks));
    const Bytes file = *cardformat::writeSaveFile(save, SaveFormat::Psx);
    Bytes header(54, 0);
    putText(header, 0, kName);
    putText(header, 0x15, "A?b1");
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), header);
}

TEST(SaveFileWrite, ActionReplayTitleKeepsThirtyTwoCharacters) {
    Bytes blocks = SaveBlocks(1);
    std::fill(blocks.begin() + 4, blocks.begin() + 68, std::uint8_t{'x'});
    blocks[4 + 32] = 'y';
    const auto save = std::get<cardformat::SaveData>(cardformat::makeSaveData(kName, blocks));
    EXPECT_EQ(cardformat::actionReplayTitle(save), std::string(32, 'x'));
    const Bytes file = *cardformat::writeSaveFile(save, SaveFormat::Mcx);
    EXPECT_EQ(file[0x15 + 31], 'x');
    EXPECT_EQ(file[0x15 + 32], 0);
}

TEST(SaveFileWrite, PsvHeaderHoldsEveryFieldAndATrueSizeTwice) {
    const cardformat::SaveData save = testsupport::MakeSave(kName, 3);
    const Bytes file = *cardformat::writeSaveFile(save, SaveFormat::Psv);
    Bytes expected = psv(kName, Bytes(save.blocks().begin(), save.blocks().end()));
    // The seed (zero) and the signature aside, which the sample tests check.
    std::copy(file.begin() + 0x1C, file.begin() + 0x30, expected.begin() + 0x1C);
    EXPECT_EQ(file, expected);
    const auto read = cardformat::readSaveFile(file, "a.psv");
    ASSERT_TRUE(std::holds_alternative<cardformat::SaveFileRead>(read));
    EXPECT_EQ(std::get<cardformat::SaveFileRead>(read).signature, VmpSignatureStatus::Valid);
}

Bytes oneByteShort(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

struct MakeCase {
    const char* label;
    std::string name;
    Bytes blocks;
    std::optional<Why> refusal;
};

TEST(SaveData, TakesOnlyASaveACardCanHold) {
    const MakeCase cases[] = {
        {"OneBlock", "B", SaveBlocks(1), std::nullopt},
        {"FifteenBlocks", kName, SaveBlocks(15), std::nullopt},
        {"NoBlocks", kName, {}, Why::BlockCount},
        {"SixteenBlocks", kName, SaveBlocks(16), Why::BlockCount},
        {"PartOfABlock", kName, oneByteShort(SaveBlocks(1)), Why::WrongSize},
        {"EmptyName", "", SaveBlocks(1), Why::BadName},
        {"TwentyOneCharacters", "BASLUS-00594G03u1@LAX", SaveBlocks(1), Why::BadName},
        {"NulInTheName", std::string("BA\0X", 4), SaveBlocks(1), Why::BadName},
        {"TitleMarkOfMixedCase", kName, SaveBlocks(1, 1, "Sc"), Why::NoTitleFrame},
    };
    for (const MakeCase& c : cases) {
        const auto made = cardformat::makeSaveData(c.name, c.blocks);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<SaveRefusal>(made)) << c.label;
            EXPECT_EQ(std::get<SaveRefusal>(made).kind, *c.refusal) << c.label;
        } else {
            EXPECT_TRUE(std::holds_alternative<cardformat::SaveData>(made)) << c.label;
        }
    }
}

TEST(SaveData, TitleReadsAsAPersonReadsIt) {
    EXPECT_EQ(testsupport::MakeSave(kName, 1, 42).title(), "SAVE 42");
}

}  // namespace
