// Whole cards read and written through each reader's simulator: in memory on every platform, and
// on POSIX through the real serial code on a pseudo-terminal (whose missing DTR and RTS must not
// stop anything) and over TCP. Every fault ends in its typed error naming the frame, or is
// recovered from.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "memory_links.h"
#include "reader/card_transfer.h"
#include "reader/reader.h"
#include "simulated_reader.h"
#include "test_support.h"

namespace {

using reader::ReaderKind;
using testsupport::Bytes;
using testsupport::SimulatedCard;
using testsupport::Transport;

// The cards are handled as this many bytes. At 128 bytes a frame, which is what the cancel and
// directory checks below assume, 64 frames make up the 8192-byte directory block.
constexpr std::size_t kCardSize = 131072;

// Two different cards, so that a read that returns the old one or a write that changes nothing
// cannot pass.
const Bytes kOldCard = testsupport::PatternBytes(kCardSize, 3);
const Bytes kNewCard = testsupport::PatternBytes(kCardSize, 4);

// Wraps the vector's first kCardSize bytes as a fixed-extent span; nothing checks the size, so the
// vector must hold at least that many bytes.
std::span<const std::uint8_t, kCardSize> Image(const Bytes& bytes) {
    return std::span<const std::uint8_t, kCardSize>(bytes.data(), kCardSize);
}

enum class Operation { Read, Write };

// Each simulated reader starts with kOldCard in it. Both fault sets default to none, so
// CardIn(reader) on its own is a working reader with a good card.
SimulatedCard CardIn(readersim::SimReader reader, readersim::CardFaults faults = {},
                     readersim::DeviceFaults device = {}) {
    SimulatedCard setup;
    setup.reader = reader;
    setup.card = kOldCard;
    setup.faults = faults;
    setup.device = device;
    return setup;
}

// Each optional is a frame number, and nullopt leaves that fault off. readsBadOnce gives the frame
// one bad checksum, alwaysFails spoils the frame on every read, and writeDoesNotStickOnce loses
// the first write to the frame.
readersim::CardFaults Faults(std::optional<int> readsBadOnce, std::optional<int> alwaysFails,
                             std::optional<int> writeDoesNotStickOnce, bool noCard = false) {
    readersim::CardFaults faults;
    faults.badChecksumOnce = readsBadOnce;
    faults.alwaysFails = alwaysFails;
    faults.writeDoesNotStickOnce = writeDoesNotStickOnce;
    faults.noCard = noCard;
    return faults;
}

// silent makes the device never answer; asleep is the DexDrive state that the driver must wake.
readersim::DeviceFaults Device(bool silent, bool asleep) {
    readersim::DeviceFaults device;
    device.silent = silent;
    device.asleep = asleep;
    return device;
}

// When error is nullopt, the case must succeed: a read returns kOldCard, or a write leaves
// kNewCard in the simulator.
struct CardCase {
    std::string name;
    ReaderKind kind;
    Operation operation;
    readersim::CardFaults faults;
    readersim::DeviceFaults device;
    // What the outcome must be: nothing for the card (read) or the new card on it (written).
    std::optional<reader::ReaderError> error;
};

// Pairs a case with a transport, so the same list of cases can run in memory, over a
// pseudo-terminal and over TCP.
struct Param {
    Transport transport;
    CardCase c;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.c.name;
}

// Errors match when they hold the same alternative. For FrameFailed, only the frame and the fault
// are compared, so FrameFailed{700, BadChecksum, 0, 1} from the stub below matches the expected
// {700, BadChecksum, 0, 0}. Any other alternative matches on its kind alone, and NoAnswer's field
// is never compared.
bool SameError(const reader::ReaderError& a, const reader::ReaderError& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const auto* failed = std::get_if<reader::FrameFailed>(&a)) {
        const auto& other = std::get<reader::FrameFailed>(b);
        return failed->frame == other.frame && failed->fault == other.fault;
    }
    return true;
}

class WholeCard : public testing::TestWithParam<Param> {};

// A failure may come as early as connecting, for instance from a silent reader. Otherwise the case
// reads or writes the whole card and checks either the expected error or the full result.
TEST_P(WholeCard, IsReadOrWrittenWholeOrEndsInItsError) {
    const auto& [transport, c] = GetParam();
    const SimulatedCard setup = CardIn(testsupport::SimReaderOf(c.kind), c.faults, c.device);
    auto simulated = testsupport::MakeSimulatedReader(transport, setup);
    ASSERT_NE(simulated, nullptr);
    auto driver = simulated->connect(c.kind);
    // A failed connect is acceptable only when the case expects that same error; the test then
    // ends, since there is no driver to use.
    if (!driver) {
        ASSERT_TRUE(c.error) << reader::Describe(driver.error());
        EXPECT_TRUE(SameError(driver.error(), *c.error)) << reader::Describe(driver.error());
        return;
    }
    if (c.operation == Operation::Read) {
        const auto card = reader::ReadCard(*driver.value());
        if (c.error) {
            ASSERT_FALSE(card) << "a card came where an error belongs";
            EXPECT_TRUE(SameError(card.error(), *c.error)) << reader::Describe(card.error());
        } else {
            ASSERT_TRUE(card) << reader::Describe(card.error());
            EXPECT_TRUE(card.value() == kOldCard);
        }
        return;
    }
    // The write carries kNewCard, so a write that changed nothing would still leave kOldCard in
    // the simulator and fail the image check.
    const reader::WriteReport report = reader::WriteCard(*driver.value(), Image(kNewCard));
    if (c.error) {
        ASSERT_TRUE(report.error);
        EXPECT_TRUE(SameError(*report.error, *c.error)) << reader::Describe(*report.error);
        // With no card present, the write must stop before it touches any frame.
        if (std::holds_alternative<reader::NoCard>(*c.error)) {
            EXPECT_EQ(report.framesWritten, 0);
        }
    } else {
        ASSERT_FALSE(report.error) << reader::Describe(*report.error);
        // A successful write reports every frame written, and the simulator's image must then be
        // the new card byte for byte.
        EXPECT_EQ(report.framesWritten, reader::kFrameCount);
        EXPECT_TRUE(simulated->image() == kNewCard);
    }
}

using F = reader::FrameFault;

// The same cases for each reader.
std::vector<CardCase> CasesFor(ReaderKind kind, const std::string& prefix) {
    // Prefixes each case name with the reader's name, so the names stay unique across all three
    // readers.
    const auto named = [&prefix](const char* suffix) { return prefix + suffix; };
    const readersim::CardFaults none;
    const readersim::DeviceFaults working;
    const readersim::CardFaults noCard = Faults({}, {}, {}, true);
    // Each reader gets eight cases. Frame 300 fails once and must be read again, frame 517 always
    // fails and must be named in the error, and frame 42 loses one write and must be written
    // again.
    return {
        {named("Reads"), kind, Operation::Read, none, working, {}},
        {named("Writes"), kind, Operation::Write, none, working, {}},
        {named("RecoversFromABadChecksumOnce"),
         kind,
         Operation::Read,
         Faults(300, {}, {}),
         working,
         {}},
        {named("NamesTheFrameThatAlwaysFails"), kind, Operation::Read, Faults({}, 517, {}), working,
         reader::FrameFailed{517, F::BadChecksum, 0, 0}},
        {named("WritesAgainAFrameThatDidNotStick"),
         kind,
         Operation::Write,
         Faults({}, {}, 42),
         working,
         {}},
        {named("ReadsNoCard"), kind, Operation::Read, noCard, working, reader::NoCard{}},
        {named("WritesNoCard"), kind, Operation::Write, noCard, working, reader::NoCard{}},
        {named("HearsNothingFromASilentReader"), kind, Operation::Read, none, Device(true, false),
         reader::NoAnswer{kind}},
    };
}

// This makes three readers times eight cases, plus one DexDrive case, for 25 cases on each
// transport that runs the full list.
std::vector<CardCase> AllCases() {
    std::vector<CardCase> cases;
    for (const auto& [kind, prefix] : {std::pair{ReaderKind::MemCardDuino, "MemCardDuino"},
                                       std::pair{ReaderKind::Ps1CardLink, "Ps1CardLink"},
                                       std::pair{ReaderKind::DexDrive, "DexDrive"}}) {
        const auto more = CasesFor(kind, prefix);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    // Only the DexDrive has an asleep state here, so this case is added once, outside CasesFor.
    cases.push_back({"DexDriveWakesADriveNotYetWoken",
                     ReaderKind::DexDrive,
                     Operation::Read,
                     readersim::CardFaults{},
                     Device(false, true),
                     {}});
    return cases;
}

std::vector<Param> On(Transport transport, const std::vector<CardCase>& cases) {
    std::vector<Param> params;
    for (const CardCase& c : cases) {
        params.push_back({transport, c});
    }
    return params;
}

// gtest builds test names from this, so every case name must be unique and use only letters,
// digits and underscores.
std::string Name(const testing::TestParamInfo<Param>& info) {
    return info.param.c.name;
}

INSTANTIATE_TEST_SUITE_P(Memory, WholeCard, testing::ValuesIn(On(Transport::Memory, AllCases())),
                         Name);
#ifndef _WIN32
// Pseudo-terminals exist only on POSIX, so this instantiation and the TCP one are compiled there
// alone.
INSTANTIATE_TEST_SUITE_P(Pty, WholeCard, testing::ValuesIn(On(Transport::Pty, AllCases())), Name);
// Over TCP only the PS1CardLink is run, and only a plain read and a plain write.
INSTANTIATE_TEST_SUITE_P(
    Tcp, WholeCard,
    testing::ValuesIn(
        On(Transport::Tcp,
           {{"Ps1CardLinkReads", ReaderKind::Ps1CardLink, Operation::Read, {}, {}, {}},
            {"Ps1CardLinkWrites", ReaderKind::Ps1CardLink, Operation::Write, {}, {}, {}}})),
    Name);
#endif

#ifndef _WIN32
// Opening the port restarts the simulated Arduino, which takes no bytes while it boots: the
// driver's wait is all that lets the first identification through, the later attempts coming too
// soon as well.
TEST(ArduinoRestart, IsWaitedForBeforeTheFirstCommand) {
    // The simulated Arduino ignores bytes for 300 ms after the port opens. A reset delay of 600 ms
    // outlasts that, so identification can only succeed if the driver really waits.
    SimulatedCard setup = CardIn(readersim::SimReader::MemCardDuino);
    setup.bootTime = std::chrono::milliseconds(300);
    auto simulated = testsupport::MakeSimulatedReader(Transport::Pty, setup);
    ASSERT_NE(simulated, nullptr);
    reader::Timing timing = testsupport::TestTiming();
    timing.resetDelay = std::chrono::milliseconds(600);
    const auto driver = simulated->connect(ReaderKind::MemCardDuino, std::nullopt, timing);
    ASSERT_TRUE(driver) << reader::Describe(driver.error());
}
#endif

// A wrong reader is reported by what actually answered, with the answer quoted in the message.
TEST(WrongReader, IsReportedAsWhatAnswered) {
    // A PS1CardLink where a MemCARDuino was named, and a MemCARDuino where a DexDrive was.
    auto ps1CardLink = testsupport::MakeSimulatedReader(Transport::Memory,
                                                        CardIn(readersim::SimReader::Ps1CardLink));
    const auto asMemCardDuino = ps1CardLink->connect(ReaderKind::MemCardDuino);
    ASSERT_FALSE(asMemCardDuino);
    EXPECT_EQ(reader::Describe(asMemCardDuino.error()),
              "the reader is not a MemCARDuino: it answered \"PS1CLNK\" (a PS1CardLink)");

    auto memCardDuino = testsupport::MakeSimulatedReader(
        Transport::Memory, CardIn(readersim::SimReader::MemCardDuino));
    const auto asDexDrive = memCardDuino->connect(ReaderKind::DexDrive);
    ASSERT_FALSE(asDexDrive);
    // The error must be WrongReader and must carry the bytes that came back, which are not empty
    // and uniform.
    const auto* wrong = std::get_if<reader::WrongReader>(&asDexDrive.error());
    ASSERT_NE(wrong, nullptr);
    EXPECT_FALSE(wrong->answer.empty());
    EXPECT_TRUE(std::all_of(wrong->answer.begin(), wrong->answer.end(),
                            [](std::uint8_t byte) { return byte == 0xE0; }));
}

// Slot 1 holds setup.card, which is kOldCard, and slot 2 holds secondCard. Without a second card,
// connecting to slot 2 still succeeds, but the read ends in NoCard.
TEST(Ps1CardLinkSlot, ReadsTheCardInTheSlotChosen) {
    SimulatedCard setup = CardIn(readersim::SimReader::Ps1CardLink);
    setup.secondCard = kNewCard;
    auto simulated = testsupport::MakeSimulatedReader(Transport::Memory, setup);
    for (const auto& [slot, expected] : {std::pair{1, &kOldCard}, std::pair{2, &kNewCard}}) {
        auto driver = simulated->connect(ReaderKind::Ps1CardLink, slot);
        ASSERT_TRUE(driver) << reader::Describe(driver.error());
        const auto card = reader::ReadCard(*driver.value());
        ASSERT_TRUE(card) << reader::Describe(card.error());
        EXPECT_TRUE(card.value() == *expected) << "slot " << slot;
    }
    auto empty = testsupport::MakeSimulatedReader(Transport::Memory,
                                                  CardIn(readersim::SimReader::Ps1CardLink));
    auto driver = empty->connect(ReaderKind::Ps1CardLink, 2);
    ASSERT_TRUE(driver);
    const auto card = reader::ReadCard(*driver.value());
    ASSERT_FALSE(card);
    EXPECT_TRUE(std::holds_alternative<reader::NoCard>(card.error()));
}

// Frame 64 always fails, yet the directory read succeeds, because it reads only frames 0 to 63: 64
// × 128 = 8192 bytes, with progress reaching 64 of 64.
TEST(ReadDirectory, ReadsBlockZeroOnly) {
    auto simulated = testsupport::MakeSimulatedReader(
        Transport::Memory, CardIn(readersim::SimReader::DexDrive, Faults({}, 64, {})));
    auto driver = simulated->connect(ReaderKind::DexDrive);
    ASSERT_TRUE(driver);
    int reported = 0;
    reader::TransferControl control;
    control.progress = [&](reader::Stage, int done, int total) {
        EXPECT_EQ(total, 64);
        reported = done;
    };
    const auto directory = reader::ReadDirectory(*driver.value(), control);
    ASSERT_TRUE(directory) << reader::Describe(directory.error());
    EXPECT_TRUE(std::equal(directory.value().begin(), directory.value().end(), kOldCard.begin()));
    EXPECT_EQ(directory.value().size(), 8192u);
    EXPECT_EQ(reported, 64);
}

// A card in memory behind the driver interface, on which one frame never reads right or one
// forgets every write: how often that frame is asked for is the bound under test.
class StubbornCard final : public reader::Driver {
  public:
    // unreadable and forgetful each name at most one bad frame, and nullopt leaves the card
    // perfect. reads and writes count the calls made for each frame.
    std::optional<int> unreadable;
    std::optional<int> forgetful;
    std::array<int, reader::kFrameCount> reads{};
    std::array<int, reader::kFrameCount> writes{};

    reader::Result<reader::ReaderInfo> identify(std::stop_token) override {
        return reader::ReaderInfo{ReaderKind::MemCardDuino, "0.8"};
    }
    reader::Result<> checkCard() override { return reader::Ok{}; }
    reader::Result<> readFrame(int frame, reader::Frame& data) override {
        ++reads[frame];
        if (frame == unreadable) {
            return reader::FrameFailed{frame, F::BadChecksum, 0, 1};
        }
        data = m_frames[frame];
        return reader::Ok{};
    }
    // The write reports Ok even when the data is dropped, so only reading it back can reveal the
    // loss.
    reader::Result<> writeFrame(int frame, const reader::Frame& data) override {
        ++writes[frame];
        if (frame != forgetful) {
            m_frames[frame] = data;
        }
        return reader::Ok{};
    }

  private:
    // Starts with every frame zeroed, which is why a write that never sticks leaves frame 800 as
    // zeros and read-back differs.
    std::array<reader::Frame, reader::kFrameCount> m_frames{};
};

// Reading stops at the first frame that keeps failing: frame 700 is asked for exactly kFrameTries
// times, and frame 701 never.
TEST(Tries, AreBoundedForAFrameThatNeverReadsRight) {
    StubbornCard card;
    card.unreadable = 700;
    const auto read = reader::ReadCard(card);
    ASSERT_FALSE(read);
    EXPECT_TRUE(SameError(read.error(), reader::FrameFailed{700, F::BadChecksum, 0, 0}));
    EXPECT_EQ(card.reads[700], reader::kFrameTries);
    EXPECT_EQ(card.reads[701], 0);
}

// Every frame is written first, then verified in order. Frame 800 fails its read-back and is
// rewritten kRewrites times before the error. Frame 799 needed just one write, and verification
// stops before reading frame 801.
TEST(Tries, AreBoundedForAFrameThatNeverReadsBackAsWritten) {
    StubbornCard card;
    card.forgetful = 800;
    const reader::WriteReport report = reader::WriteCard(card, Image(kNewCard));
    ASSERT_TRUE(report.error);
    EXPECT_TRUE(SameError(*report.error, reader::FrameFailed{800, F::ReadBackDiffers, 0, 0}));
    EXPECT_EQ(report.framesWritten, reader::kFrameCount);
    EXPECT_EQ(card.writes[800], 1 + reader::kRewrites);
    EXPECT_EQ(card.writes[799], 1);
    EXPECT_EQ(card.reads[801], 0);
}

// A write reports 2 × kFrameCount steps: Writing from 1 to kFrameCount, then Verifying from 1 to
// kFrameCount, each out of the same total.
TEST(Progress, CountsEveryFrameOfEachStageInOrder) {
    auto simulated = testsupport::MakeSimulatedReader(Transport::Memory,
                                                      CardIn(readersim::SimReader::MemCardDuino));
    auto driver = simulated->connect(ReaderKind::MemCardDuino);
    ASSERT_TRUE(driver);
    std::vector<std::pair<reader::Stage, int>> seen;
    reader::TransferControl control;
    control.progress = [&](reader::Stage stage, int done, int total) {
        EXPECT_EQ(total, reader::kFrameCount);
        seen.emplace_back(stage, done);
    };
    ASSERT_FALSE(reader::WriteCard(*driver.value(), Image(kNewCard), control).error);
    ASSERT_EQ(seen.size(), 2u * reader::kFrameCount);
    for (int i = 0; i < reader::kFrameCount; ++i) {
        EXPECT_EQ(seen[i], std::pair(reader::Stage::Writing, i + 1));
        EXPECT_EQ(seen[reader::kFrameCount + i], std::pair(reader::Stage::Verifying, i + 1));
    }
}

// The progress callback asks to stop after frame 99 (the 100th): no frame after it is touched.
TEST(Cancel, StopsAReadAndGivesNoCard) {
    // The stop is requested from inside the progress callback at 100. last staying at 100 shows
    // that no further frame was reported.
    auto simulated =
        testsupport::MakeSimulatedReader(Transport::Memory, CardIn(readersim::SimReader::DexDrive));
    auto driver = simulated->connect(ReaderKind::DexDrive);
    ASSERT_TRUE(driver);
    std::stop_source stop;
    int last = 0;
    const auto card = reader::ReadCard(*driver.value(), {[&](reader::Stage, int done, int) {
                                                             last = done;
                                                             if (done == 100) {
                                                                 stop.request_stop();
                                                             }
                                                         },
                                                         stop.get_token()});
    ASSERT_FALSE(card);
    EXPECT_TRUE(std::holds_alternative<reader::Cancelled>(card.error()));
    EXPECT_EQ(last, 100);
}

// After the stop at 100 frames, the first 100 × 128 bytes hold the new card and the rest still
// hold the old one, so nothing past the stop was written.
TEST(Cancel, StopsAWriteAndSaysHowFarItGot) {
    auto simulated = testsupport::MakeSimulatedReader(Transport::Memory,
                                                      CardIn(readersim::SimReader::MemCardDuino));
    auto driver = simulated->connect(ReaderKind::MemCardDuino);
    ASSERT_TRUE(driver);
    std::stop_source stop;
    const reader::WriteReport report = reader::WriteCard(*driver.value(), Image(kNewCard),
                                                         {[&](reader::Stage, int done, int) {
                                                              if (done == 100) {
                                                                  stop.request_stop();
                                                              }
                                                          },
                                                          stop.get_token()});
    ASSERT_TRUE(report.error);
    EXPECT_TRUE(std::holds_alternative<reader::Cancelled>(*report.error));
    EXPECT_EQ(report.framesWritten, 100);
    const Bytes card = simulated->image();
    constexpr std::size_t kWritten = 100 * 128;
    EXPECT_TRUE(std::equal(card.begin(), card.begin() + kWritten, kNewCard.begin()));
    EXPECT_TRUE(std::equal(card.begin() + kWritten, card.end(), kOldCard.begin() + kWritten));
}

TEST(Cancel, EndsTheWaitForAnArduinoToRestart) {
    // The device is built directly rather than through MakeSimulatedReader, so that MakeDriver can
    // be given this long reset delay.
    readersim::VirtualCard card(kOldCard);
    auto device = readersim::MakeDevice(readersim::SimReader::MemCardDuino, card, nullptr, {});
    testsupport::DeviceLink link(*device);
    reader::Timing timing = testsupport::TestTiming();
    // Were the stop not heard, identify would end this wait with the reader identified.
    timing.resetDelay = std::chrono::seconds(30);
    auto driver = reader::MakeDriver(ReaderKind::MemCardDuino, link, timing);
    std::stop_source stop;
    // Most likely while identify waits; a stop that comes before ends it the same way.
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.request_stop();
    });
    const auto info = driver->identify(stop.get_token());
    ASSERT_FALSE(info);
    EXPECT_TRUE(std::holds_alternative<reader::Cancelled>(info.error()));
}

}  // namespace
