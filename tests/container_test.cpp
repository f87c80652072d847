// Card files found by their content, and a card written into every container and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "cardformat/card_file.h"
#include "cardformat/container.h"
#include "cardformat/rewrap.h"
#include "test_card.h"
#include "test_support.h"

namespace {

using cardformat::Container;
using testsupport::Bytes;
using testsupport::Concat;
namespace fs = std::filesystem;
using testsupport::ReadSample;

struct SampleContainer {
    const char* file;
    Container container;
    std::size_t imageOffset;
    std::size_t imageBytes;
};

void PrintTo(const SampleContainer& c, std::ostream* os) {
    *os << c.file;
}

class SampleContainerTest : public testing::TestWithParam<SampleContainer> {};

// Every sample's container is found by what the file holds, whatever its name says.
TEST_P(SampleContainerTest, IsFoundByContent) {
    const SampleContainer& expected = GetParam();
    const Bytes file = ReadSample(expected.file);
    for (const char* extension : {".gme", ".mcd", ".vmp", ".txt", ""}) {
        const auto found = cardformat::LocateImage(file, extension);
        ASSERT_TRUE(std::holds_alternative<cardformat::LocatedImage>(found)) << extension;
        const auto& image = std::get<cardformat::LocatedImage>(found);
        EXPECT_EQ(image.container, expected.container) << extension;
        EXPECT_EQ(image.imageOffset, expected.imageOffset);
        EXPECT_EQ(image.imageBytes, expected.imageBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleContainerTest,
    testing::Values(SampleContainer{"castlevania-symphony-of-the-night.1782.gme",
                                    Container::DexDrive, 3904, 131072},
                    SampleContainer{"castlevania-symphony-of-the-night.1368.gme",
                                    Container::DexDrive, 3904, 16384},
                    SampleContainer{"digimon-world.21133.gme", Container::DexDrive, 3904, 131072},
                    SampleContainer{"gran-turismo.26537.gme", Container::DexDrive, 3904, 131072},
                    SampleContainer{"tony-hawks-pro-skater-4.24197.gme", Container::Raw, 0, 131072},
                    SampleContainer{"street-fighter-ex2-plus.17782.mcr", Container::Raw, 0, 131072},
                    SampleContainer{"m1.mcd", Container::Raw, 0, 131072},
                    SampleContainer{"suikoden-2.psp-signature.vmp", Container::Vmp, 0x80, 131072},
                    SampleContainer{"suikoden-2.zero-seed-signature.vmp", Container::Vmp, 0x80,
                                    131072}));

TEST(LocateImage, RefusesWhatNoContainerHoldsAndSaysWhatItFound) {
    const Bytes image = testsupport::TestCard().bytes();
    Bytes vgsHeaderOnly = testsupport::VgsHeaderBytes();  // "VgsM", but no image behind it
    Bytes dexOtherHeader = Concat(testsupport::PatternBytes(3904), image);  // neither magic nor 0
    Bytes vmpWrongSize = ReadSample("suikoden-2.psp-signature.vmp");
    vmpWrongSize[4] = 0x81;  // the header-size field
    for (const Bytes& file :
         {Bytes{}, Bytes{'M', 'C', 0, 0, 0}, vgsHeaderOnly, dexOtherHeader, vmpWrongSize}) {
        const auto found = cardformat::LocateImage(file, ".gme");
        ASSERT_TRUE(std::holds_alternative<cardformat::Unrecognised>(found)) << file.size();
        const auto& unrecognised = std::get<cardformat::Unrecognised>(found);
        EXPECT_EQ(unrecognised.fileSize, file.size());
        for (const cardformat::Sighting& sighting : unrecognised.looked) {
            const std::size_t count = sighting.offset < file.size()
                                          ? std::min<std::size_t>(6, file.size() - sighting.offset)
                                          : 0;
            ASSERT_EQ(sighting.count, count);
            EXPECT_TRUE(std::equal(sighting.bytes.begin(), sighting.bytes.begin() + count,
                                   file.begin() + static_cast<long>(sighting.offset)));
        }
    }
}

// What a file that holds no card is in words depends on these: text, or one save.
TEST(LocateImage, TellsTextFromOtherBytes) {
    const struct {
        std::string bytes;
        bool text;
    } cases[] = {
        {"junk\n", true},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\r\n\tok\f",
         true},
        {std::string("a\0b", 3), false},
        {"\x1B[2J", false},
        {"\x7F", false},
        {"caf\xC3", false},       // a character cut short
        {"\xC0\x80", false},      // a NUL spelt too long
        {"\xE2\x82\x41", false},  // a continuation that is none
    };
    for (const auto& c : cases) {
        const auto found = cardformat::LocateImage(Bytes(c.bytes.begin(), c.bytes.end()), "");
        ASSERT_TRUE(std::holds_alternative<cardformat::Unrecognised>(found));
        EXPECT_EQ(std::get<cardformat::Unrecognised>(found).text, c.text) << c.bytes;
    }
}

// A card through every pair of containers comes back byte for byte, and a .vmp written on the
// way carries a valid signature.
TEST(Rewrap, EveryContainerToEveryOtherKeepsTheCard) {
    const Bytes card = ReadSample("m1.mcd");
    cardformat::RewrapBuffers buffers;
    for (const cardformat::ContainerRow& from : cardformat::kContainers) {
        std::vector<std::uint8_t> header;
        ASSERT_TRUE(cardformat::BuildContainerHeader(
            from.container, cardformat::CardImageView(card.data(), card.size()), {}, header));
        const Bytes source = Concat(header, card);
        for (const cardformat::ContainerRow& to : cardformat::kContainers) {
            const auto planned = cardformat::PlanRewrap(source, {to.container, "", {}}, buffers);
            ASSERT_TRUE(std::holds_alternative<cardformat::ConversionPlan>(planned))
                << from.name << " to " << to.name;
            const auto& plan = std::get<cardformat::ConversionPlan>(planned);
            const Bytes output = Concat(Bytes(plan.header.begin(), plan.header.end()),
                                        Bytes(plan.slice.begin(), plan.slice.end()));
            EXPECT_EQ(output.size(), to.imageOffset + card.size());
            const auto read = cardformat::ReadCardFile(output, "");
            ASSERT_TRUE(std::holds_alternative<cardformat::CardFile>(read));
            const auto& back = std::get<cardformat::CardFile>(read);
            EXPECT_EQ(back.located.container, to.container);
            EXPECT_EQ(back.card.image, card) << from.name << " to " << to.name;
            EXPECT_TRUE(back.problems.empty()) << "a .vmp written here verifies";
        }
    }
}

TEST(Rewrap, KeepsADexDriveFilesCommentsAndAVmpsSeed) {
    cardformat::RewrapBuffers buffers;
    const Bytes dex = ReadSample("gran-turismo.26537-output.gme");
    const auto intoDex = cardformat::PlanRewrap(dex, {Container::DexDrive, ".gme", {}}, buffers);
    const auto& dexPlan = std::get<cardformat::ConversionPlan>(intoDex);
    EXPECT_TRUE(std::equal(dexPlan.header.begin() + 0x40, dexPlan.header.end(), dex.begin() + 0x40))
        << "the per-slot comments";

    // A PSP's own file, written again as .vmp, comes out as the very same file.
    const Bytes vmp = ReadSample("suikoden-2.psp-signature.vmp");
    const auto intoVmp = cardformat::PlanRewrap(vmp, {Container::Vmp, ".vmp", {}}, buffers);
    const auto& vmpPlan = std::get<cardformat::ConversionPlan>(intoVmp);
    EXPECT_EQ(Concat(Bytes(vmpPlan.header.begin(), vmpPlan.header.end()),
                     Bytes(vmpPlan.slice.begin(), vmpPlan.slice.end())),
              vmp);
    EXPECT_EQ(vmpPlan.sourceSignature, cardformat::VmpSignatureStatus::Valid);
}

TEST(Rewrap, TurnsDownWhatItWasNotAskedFor) {
    cardformat::RewrapBuffers buffers;
    const Bytes raw = ReadSample("m1.mcd");
    using Reason = cardformat::Rejection::Reason;
    const auto reasonOf = [&](const Bytes& file, const cardformat::RewrapRequest& request) {
        const auto planned = cardformat::PlanRewrap(file, request, buffers);
        return std::get<cardformat::Rejection>(planned).reason;
    };
    EXPECT_EQ(reasonOf(raw, {Container::Vmp, ".mcd", Container::DexDrive}), Reason::OtherContainer);
    EXPECT_EQ(reasonOf(raw, {Container::Raw, ".mcd", {}, true}), Reason::SameContainer);
    EXPECT_EQ(reasonOf(Bytes(5000, 0x11), {Container::Raw, ".gme", {}}), Reason::NotACard);
}

// A file that stops inside a save: the card is completed, and the file names what it lost.
TEST(ReadCardFile, NamesTheBlocksAFileCutShortHasLost) {
    const Bytes whole = ReadSample("gran-turismo.26537-output.gme");
    const Bytes cut(whole.begin(), whole.begin() + 3904 + 3 * 8192 + 100);
    const auto read = cardformat::ReadCardFile(cut, ".gme");
    const auto& card = std::get<cardformat::CardFile>(read);
    ASSERT_TRUE(card.shortfall);
    EXPECT_EQ(card.shortfall->presentBytes, 3 * 8192u + 100);
    EXPECT_EQ(card.card.image.size(), cardformat::kCardImageSize);
    EXPECT_TRUE(std::all_of(card.card.image.begin() + 3 * 8192 + 100, card.card.image.end(),
                            [](std::uint8_t b) { return b == 0; }));
    // Slots 1-5 hold the game data and 6-8 the replay; blocks 0-2 are whole, slot 3's is not.
    std::vector<int> lost;
    for (const cardformat::FileProblem& problem : card.problems) {
        EXPECT_EQ(problem.kind, cardformat::FileProblem::Kind::CutShort);
        lost.push_back(problem.slot.value_or(0));
    }
    EXPECT_EQ(lost, (std::vector<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(card.card.comment(1).substr(0, 22), "I used to have a DexDr");
    EXPECT_EQ(card.card.comment(2), "");

    const Bytes directoryCut(whole.begin(), whole.begin() + 3904 + 1000);
    const auto noDirectory =
        std::get<cardformat::CardFile>(cardformat::ReadCardFile(directoryCut, ".gme"));
    ASSERT_EQ(noDirectory.problems.size(), 1u);
    EXPECT_EQ(noDirectory.problems[0].slot, std::nullopt);
}

TEST(ReadCardFile, ReportsAVmpWhoseSignatureDoesNotMatch) {
    Bytes vmp = ReadSample("suikoden-2.zero-seed-signature.vmp");
    EXPECT_TRUE(
        std::get<cardformat::CardFile>(cardformat::ReadCardFile(vmp, ".vmp")).problems.empty());
    vmp[0x80 + 5000] ^= 1;
    const auto changed = std::get<cardformat::CardFile>(cardformat::ReadCardFile(vmp, ".vmp"));
    EXPECT_EQ(changed.signature, cardformat::VmpSignatureStatus::Wrong);
    ASSERT_EQ(changed.problems.size(), 1u);
    EXPECT_EQ(changed.problems[0].kind, cardformat::FileProblem::Kind::Signature);
}

}  // namespace

// A card written back into its own file, unedited, gives the very bytes of the file: the header
// stays as the file had it (reserved bytes, a zeroed DexDrive header, a PSP's seed), and the
// comments the card carries are the ones written.
TEST(BuildOwnHeader, GivesBackTheFileAndTheCardsComments) {
    for (const fs::path& path : testsupport::SampleCards()) {
        const Bytes file = testsupport::ReadFile(path);
        const auto read = cardformat::ReadCardFile(file, path.extension().string());
        const auto& card = std::get<cardformat::CardFile>(read);
        if (card.shortfall) {
            continue;  // written back whole, it is longer than its file
        }
        Bytes header;
        ASSERT_TRUE(cardformat::BuildOwnHeader(card, card.card, header));
        EXPECT_EQ(Concat(header, card.card.image), file) << path.filename();
    }

    const Bytes dex = ReadSample("gran-turismo.26537.gme");
    const auto result = cardformat::ReadCardFile(dex, ".gme");
    const auto& read = std::get<cardformat::CardFile>(result);
    cardformat::Card edited = read.card;
    edited.dexComments.assign(edited.dexComments.size(), 0);
    edited.dexComments[0x100] = 'x';  // slot 2's comment
    Bytes header;
    ASSERT_TRUE(cardformat::BuildOwnHeader(read, edited, header));
    EXPECT_TRUE(std::equal(header.begin(), header.begin() + 0x40, dex.begin()));
    EXPECT_EQ(header[0x140], 'x');
    EXPECT_EQ(header[0x40], 0);
}
