// The readers' bytes as their protocol tables give them, exchange by exchange, and what each
// driver makes of every kind of reply that fails a check. No port: a scripted link.

#include <gtest/gtest.h>

#include <string>

#include "memory_links.h"
#include "reader/dexdrive_driver.h"
#include "reader/memcarduino_driver.h"
#include "reader/reader.h"
#include "simulated_reader.h"

namespace {

using reader::ReaderKind;
using testsupport::Bytes;
using testsupport::HexBytes;
using testsupport::ScriptedLink;
using Step = ScriptedLink::Step;

// Frame 0x123 holding 5A and 127 zeros: its CHK is 01 ^ 23 ^ 5A = 78.
constexpr int kFrame = 0x123;
// Each byte carries its own leading space, so "5A" followed by this string gives 128
// space-separated hex bytes: one full frame with 5A first and zeros after.
const std::string kZeros127 = [] {
    std::string text;
    for (int i = 0; i < 127; ++i) {
        text += " 00";
    }
    return text;
}();
const std::string kData = "5A" + kZeros127;

// This is the frame a read must fill in and each write sends, and it must match kData byte for
// byte.
reader::Frame FrameData() {
    reader::Frame frame{};
    frame[0] = 0x5A;
    return frame;
}

// One line per outcome, so that a table can say what it expects.
std::string Summary(const reader::ReaderError& error) {
    // There is one overload for each alternative of ReaderError, and std::visit will not compile
    // if an alternative has no overload, so a new error kind has to be given a line here.
    struct Visitor {
        std::string operator()(const reader::NoAnswer&) const { return "no answer"; }
        std::string operator()(const reader::WrongReader& e) const {
            return "wrong reader: " + testsupport::ToHex(e.answer);
        }
        std::string operator()(const reader::NoCard&) const { return "no card"; }
        std::string operator()(const reader::FrameFailed& e) const {
            // The fault is printed as its underlying integer, so tables build their expected lines
            // through Fault() instead of spelling the number out.
            return "frame " + std::to_string(e.frame) + " fault " +
                   std::to_string(static_cast<int>(e.fault)) + " got " + std::to_string(e.got) +
                   " expected " + std::to_string(e.expected);
        }
        std::string operator()(const reader::WriteRefused& e) const {
            return "write of " + std::to_string(e.frame) + " refused " + std::to_string(e.reply);
        }
        std::string operator()(const reader::Cancelled&) const { return "cancelled"; }
        std::string operator()(const reader::LinkFailed& e) const {
            return "link: " + e.error.message();
        }
    };
    return std::visit(Visitor{}, error);
}

// A successful result reads "ok", so success and failure rows can share one expected column.
std::string Summary(const reader::Result<>& result) {
    return result ? "ok" : Summary(result.error());
}

// Rebuilds the FrameFailed line of Summary for frame kFrame, which prints as 291. Got and expected
// are also decimal: 0x79 against 0x78 gives "got 121 expected 120".
std::string Fault(reader::FrameFault fault, int got, int expected) {
    return "frame " + std::to_string(kFrame) + " fault " + std::to_string(static_cast<int>(fault)) +
           " got " + std::to_string(got) + " expected " + std::to_string(expected);
}

// INIT with InterAct's 17 bytes, answered by a PlayStation DexDrive of firmware 1.12 (0x46);
// then the handshake, answered with 21.
const std::vector<Step> kDexWake{
    {HexBytes("49 41 49 00 10 29 23 BE 84 E1 6C D6 AE 52 90 49 F1 F1 BB E9 EB"),
     HexBytes("49 41 49 40 00 50 53 58 46")},
    {HexBytes("49 41 49 27"), HexBytes("49 41 49 21")},
};

// The first script is taken by value and appended to as a copy, so shared scripts such as kDexWake
// stay unchanged.
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

// Every driver here gets the test timing, and the slot stays empty unless a test picks one.
std::unique_ptr<reader::Driver> DriverOn(ScriptedLink& link, ReaderKind kind,
                                         std::optional<int> slot = std::nullopt) {
    return reader::MakeDriver(kind, link, testsupport::TestTiming(), slot);
}

TEST(ReaderBytes, MemCardDuinoIdentifiesReadsAndWritesAsItsTableSays) {
    ScriptedLink link({
        {HexBytes("A0"), HexBytes("4D 43 44 49 4E 4F")},  // "MCDINO"
        {HexBytes("A1"), HexBytes("08")},
        {HexBytes("A2 01 23"), HexBytes(kData + " 78 47")},
        {HexBytes("A3 01 23 " + kData + " 78"), HexBytes("47")},
    });
    auto driver = DriverOn(link, ReaderKind::MemCardDuino);
    const auto info = driver->identify({});
    ASSERT_TRUE(info);
    // The reply 08 to A1 becomes "0.8", one digit per half-byte; the PS1CardLink test below shows
    // 11 becoming "1.1" in the same way.
    EXPECT_EQ(info.value().firmware, "0.8");
    reader::Frame frame{};
    // The scripted read reply is the 128 data bytes, the checksum 78 and a closing 47; the write
    // sends data and checksum and is answered by 47 alone.
    EXPECT_EQ(Summary(driver->readFrame(kFrame, frame)), "ok");
    EXPECT_EQ(frame, FrameData());
    EXPECT_EQ(Summary(driver->writeFrame(kFrame, FrameData())), "ok");
    // The test expects no mismatches from the link and every scripted step used, so a command sent
    // wrongly, sent extra or left out fails here.
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(link.stepsLeft(), 0u);
}

TEST(ReaderBytes, Ps1CardLinkChoosesItsSlotAndChecksItStillAnswers) {
    ScriptedLink link({
        {HexBytes("A0"), HexBytes("50 53 31 43 4C 4E 4B")},  // "PS1CLNK"
        {HexBytes("A1"), HexBytes("11")},
        {HexBytes("A4 01"), {}},  // slot 2; no reply
        {HexBytes("A0"), HexBytes("50 53 31 43 4C 4E 4B")},
    });
    // Slot 2 goes out as A4 01, and the script ends with a second A0 that is answered with the
    // PS1CardLink identity again. All of these exchanges happen inside identify.
    auto driver = DriverOn(link, ReaderKind::Ps1CardLink, 2);
    const auto info = driver->identify({});
    ASSERT_TRUE(info);
    EXPECT_EQ(info.value().firmware, "1.1");
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(link.stepsLeft(), 0u);
}

TEST(ReaderBytes, DexDriveSendsReadLowByteFirstAndWriteHighByteFirstWithReversedCopies) {
    // rev(01) = 80, rev(23) = C4; the XOR of 01 23 80 C4 5A is 3C.
    ScriptedLink link(
        Then(kDexWake,
             {
                 {HexBytes("49 41 49 01"), HexBytes("49 41 49 23 10")},
                 {HexBytes("49 41 49 02 23 01"), HexBytes("49 41 49 41 " + kData + " 78")},
                 {HexBytes("49 41 49 04 01 23 80 C4 " + kData + " 3C"), HexBytes("49 41 49 28")},
             }));
    auto driver = DriverOn(link, ReaderKind::DexDrive);
    const auto info = driver->identify({});
    ASSERT_TRUE(info);
    EXPECT_EQ(info.value().firmware, "1.12");
    EXPECT_EQ(Summary(driver->checkCard()), "ok");
    reader::Frame frame{};
    // A read sends the frame number low byte first (23 01). A write sends it high byte first (01
    // 23), then each of those bytes bit-reversed. The write's checksum covers those four bytes and
    // the data.
    EXPECT_EQ(Summary(driver->readFrame(kFrame, frame)), "ok");
    EXPECT_EQ(frame, FrameData());
    EXPECT_EQ(Summary(driver->writeFrame(kFrame, FrameData())), "ok");
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(link.stepsLeft(), 0u);
}

TEST(ReaderBytes, DexDriveThatForgotItWasWokenIsWokenBeforeTheNextCommand) {
    ScriptedLink link(
        Then(Then(kDexWake, {{HexBytes("49 41 49 02 23 01"), HexBytes("49 41 49 20")}}),
             Then(kDexWake,
                  {{HexBytes("49 41 49 02 23 01"), HexBytes("49 41 49 41 " + kData + " 78")}})));
    auto driver = DriverOn(link, ReaderKind::DexDrive);
    ASSERT_TRUE(driver->identify({}));
    reader::Frame frame{};
    // The reply code 20, sent instead of data, gives NotWoken with got 0x20 and expected 0. The
    // script then repeats the whole wake exchange before the same read, which now succeeds.
    EXPECT_EQ(Summary(driver->readFrame(kFrame, frame)),
              Fault(reader::FrameFault::NotWoken, 0x20, 0));
    EXPECT_EQ(Summary(driver->readFrame(kFrame, frame)), "ok");
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(link.stepsLeft(), 0u);
}

// Each case is one reply to a read or write of frame 0x123, together with the Summary line the
// driver must turn that reply into.
struct ReplyCase {
    const char* name;
    ReaderKind kind;
    bool write;         // the reply is to writing frame 0x123, else to reading it
    std::string reply;  // hex
    std::string expected;
};

// Only the case name is printed, so a failure shows that name rather than a byte dump of the
// struct.
void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplyCheck : public testing::TestWithParam<ReplyCase> {};

// Each reply goes to a driver that has not been identified: a DexDrive wakes first.
TEST_P(ReplyCheck, GivesTheTypedErrorForEachWayAReplyCanBeWrong) {
    const ReplyCase& c = GetParam();
    const bool dex = c.kind == ReaderKind::DexDrive;
    // The command is fixed by reader and direction; across rows only the reply changes.
    const std::string command =
        dex ? (c.write ? "49 41 49 04 01 23 80 C4 " + kData + " 3C" : "49 41 49 02 23 01")
            : (c.write ? "A3 01 23 " + kData + " 78" : "A2 01 23");
    const std::vector<Step> ask{{HexBytes(command), HexBytes(c.reply)}};
    // DexDrive rows put the wake exchange first because this driver was never identified, while
    // MemCardDuino rows script only the one command.
    ScriptedLink link(dex ? Then(kDexWake, ask) : ask);
    auto driver = DriverOn(link, c.kind);
    reader::Frame frame{};
    const reader::Result<> result =
        c.write ? driver->writeFrame(kFrame, FrameData()) : driver->readFrame(kFrame, frame);
    EXPECT_EQ(Summary(result), c.expected);
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
}

using F = reader::FrameFault;
constexpr auto kDuino = ReaderKind::MemCardDuino;
constexpr auto kDex = ReaderKind::DexDrive;

// Short and empty replies report bytes received against bytes wanted. A MemCardDuino read wants
// 130 (128 data, checksum, status) and a DexDrive read wants 133 (four header bytes, 128 data,
// checksum); a MemCardDuino write wants 1. A refused write reports its reply in decimal, 4E as 78
// and 21 as 33. A DexDrive write takes both 28 and 29 as success.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyCheck,
    testing::Values(
        ReplyCase{"DuinoRead", kDuino, false, kData + " 78 47", "ok"},
        ReplyCase{"DuinoReadChecksum", kDuino, false, kData + " 79 47",
                  Fault(F::BadChecksum, 0x79, 0x78)},
        ReplyCase{"DuinoReadStatus", kDuino, false, kData + " 78 4E",
                  Fault(F::BadStatus, 0x4E, 0x47)},
        ReplyCase{"DuinoReadNoCard", kDuino, false, kData + " 78 FF", "no card"},
        ReplyCase{"DuinoReadShort", kDuino, false, "5A 00 00", Fault(F::ShortReply, 3, 130)},
        ReplyCase{"DuinoReadNothing", kDuino, false, "", Fault(F::NoReply, 0, 130)},
        ReplyCase{"DuinoWrite", kDuino, true, "47", "ok"},
        ReplyCase{"DuinoWriteRefused", kDuino, true, "4E", "write of 291 refused 78"},
        ReplyCase{"DuinoWriteNoCard", kDuino, true, "FF", "no card"},
        ReplyCase{"DuinoWriteStatus", kDuino, true, "00", Fault(F::BadStatus, 0, 0x47)},
        ReplyCase{"DuinoWriteNothing", kDuino, true, "", Fault(F::NoReply, 0, 1)},
        ReplyCase{"DexRead", kDex, false, "49 41 49 41 " + kData + " 78", "ok"},
        ReplyCase{"DexReadChecksum", kDex, false, "49 41 49 41 " + kData + " 00",
                  Fault(F::BadChecksum, 0, 0x78)},
        ReplyCase{"DexReadPrefix", kDex, false, "49 41 58 41 " + kData + " 78",
                  Fault(F::BadPrefix, 0x58, 0x49)},
        ReplyCase{"DexReadCode", kDex, false, "49 41 49 42 " + kData + " 78",
                  Fault(F::BadReplyCode, 0x42, 0x41)},
        ReplyCase{"DexReadNoCard", kDex, false, "49 41 49 22", "no card"},
        // A card pulled out halfway: the drive sends what it had.
        ReplyCase{"DexReadShort", kDex, false, "49 41 49 41 5A 00", Fault(F::ShortReply, 6, 133)},
        ReplyCase{"DexReadNothing", kDex, false, "", Fault(F::NoReply, 0, 133)},
        ReplyCase{"DexWrite", kDex, true, "49 41 49 28", "ok"},
        ReplyCase{"DexWriteSame", kDex, true, "49 41 49 29", "ok"},
        ReplyCase{"DexWriteRefused", kDex, true, "49 41 49 21", "write of 291 refused 33"},
        ReplyCase{"DexWriteNoCard", kDex, true, "49 41 49 22", "no card"},
        ReplyCase{"DexWriteCode", kDex, true, "49 41 49 41", Fault(F::BadReplyCode, 0x41, 0x28)}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Each case is a complete script for identify plus the Summary line of the error it must end with.
struct IdentifyCase {
    const char* name;
    ReaderKind kind;
    std::vector<Step> script;
    std::string expected;
};

void PrintTo(const IdentifyCase& c, std::ostream* os) {
    *os << c.name;
}

class Identify : public testing::TestWithParam<IdentifyCase> {};

// The reader named is checked before anything else is sent; the answer of another is shown.
TEST_P(Identify, SaysWhatAnsweredInsteadOfTheReaderNamed) {
    const IdentifyCase& c = GetParam();
    // Unlike ReplyCheck, every scripted step must be used here, so each row also fixes how many
    // attempts the driver makes before giving up.
    ScriptedLink link(c.script);
    auto driver = DriverOn(link, c.kind);
    const auto info = driver->identify({});
    ASSERT_FALSE(info);
    EXPECT_EQ(Summary(info.error()), c.expected);
    EXPECT_EQ(link.mismatches(), std::vector<std::string>{});
    EXPECT_EQ(link.stepsLeft(), 0u);
}

const std::string kPs1CardLinkId = "50 53 31 43 4C 4E 4B";
const std::string kInit = "49 41 49 00 10 29 23 BE 84 E1 6C D6 AE 52 90 49 F1 F1 BB E9 EB";

// When the driver retries, the error carries the last answer: E0 E0 E0 rather than the longer
// first reply. A DexDrive that answers the handshake with 20 both times is reported with that 20
// reply, not with its identity.
INSTANTIATE_TEST_SUITE_P(
    Answers, Identify,
    testing::Values(
        // A PS1CardLink answers at once: no other attempt could change that.
        IdentifyCase{"Ps1CardLinkForMemCardDuino",
                     kDuino,
                     {{HexBytes("A0"), HexBytes(kPs1CardLinkId)}},
                     "wrong reader: " + kPs1CardLinkId},
        // Three attempts: DTR low, DTR high, then the old speed (not on this link, which has
        // none, so two).
        IdentifyCase{"NothingForMemCardDuino",
                     kDuino,
                     {{HexBytes("A0"), {}}, {HexBytes("A0"), {}}},
                     "no answer"},
        IdentifyCase{"MemCardDuinoForPs1CardLink",
                     ReaderKind::Ps1CardLink,
                     {{HexBytes("A0"), HexBytes("4D 43 44 49 4E 4F")}},
                     "wrong reader: 4D 43 44 49 4E 4F"},
        // E0 for every byte it does not know, the 21 of INIT; asked twice.
        IdentifyCase{"MemCardDuinoForDexDrive",
                     kDex,
                     {{HexBytes(kInit), HexBytes("E0 E0 E0 E0 E0 E0 E0 E0 E0 E0 E0")},
                      {HexBytes(kInit), HexBytes("E0 E0 E0")}},
                     "wrong reader: E0 E0 E0"},
        IdentifyCase{"Nintendo64DexDrive",
                     kDex,
                     {{HexBytes(kInit), HexBytes("49 41 49 40 00 4E 36 34 40")},
                      {HexBytes(kInit), HexBytes("49 41 49 40 00 4E 36 34 40")}},
                     "wrong reader: 49 41 49 40 00 4E 36 34 40"},
        IdentifyCase{"NothingForDexDrive", kDex, {{HexBytes(kInit), {}}}, "no answer"},
        IdentifyCase{"DexDriveRefusingTheHandshake",
                     kDex,
                     {{HexBytes(kInit), HexBytes("49 41 49 40 00 50 53 58 46")},
                      {HexBytes("49 41 49 27"), HexBytes("49 41 49 20")},
                      {HexBytes(kInit), HexBytes("49 41 49 40 00 50 53 58 46")},
                      {HexBytes("49 41 49 27"), HexBytes("49 41 49 20")}},
                     "wrong reader: 49 41 49 20"}),
    [](const testing::TestParamInfo<IdentifyCase>& info) { return std::string(info.param.name); });

// The description names the reader that was expected. For WrongReader it quotes the PS1CardLink
// identity as text but shows E0 E0 E0 as hex, each followed by what the answer points to.
TEST(Describe, NamesTheFrameTheReaderAndWhatAnswered) {
    EXPECT_EQ(reader::Describe(reader::NoCard{}), "no card in the reader");
    EXPECT_EQ(reader::Describe(reader::FrameFailed{517, F::BadChecksum, 0x3C, 0x3D}),
              "frame 517 failed: its checksum is 0x3C, its bytes make 0x3D");
    EXPECT_EQ(reader::Describe(reader::WrongReader{kDuino, HexBytes(kPs1CardLinkId)}),
              "the reader is not a MemCARDuino: it answered \"PS1CLNK\" (a PS1CardLink)");
    EXPECT_EQ(reader::Describe(reader::WrongReader{kDex, HexBytes("E0 E0 E0")}),
              "the reader is not a DexDrive: it answered E0 E0 E0 (a MemCARDuino or a "
              "PS1CardLink refusing the commands)");
    EXPECT_EQ(reader::Describe(reader::NoAnswer{kDex}), "no answer from a DexDrive on this port");
}

}  // namespace
