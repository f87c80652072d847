// Ports as people write them, ports that are no serial port, and the simulator program that
// scripts start.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "reader/card_transfer.h"
#include "reader/native_link.h"
#include "reader/port.h"
#include "reader/reader.h"
#include "simulated_reader.h"
#include "test_support.h"

#ifndef _WIN32
#include "child_process.h"
#endif

namespace {

using reader::ParsePort;
using reader::PortAddress;
using reader::SerialPortName;
using reader::TcpAddress;
using testsupport::Bytes;

// Serial names pass through unchanged, even the Windows device form. A "tcp:" address needs a
// non-empty host and a port of plain decimal digits from 1 to 65535, so "0", "65536", "+80" and
// "80x" are refused; brackets around an IPv6 host are stripped, so "[::1]" becomes "::1".
TEST(ParsePort, TakesSerialDevicesAndTcpAddresses) {
    const std::pair<const char*, std::optional<PortAddress>> cases[] = {
        {"/dev/ttyUSB0", SerialPortName{"/dev/ttyUSB0"}},
        {"COM3", SerialPortName{"COM3"}},
        {"\\\\.\\COM12", SerialPortName{"\\\\.\\COM12"}},
        {"tcp:192.168.1.20:6699", TcpAddress{"192.168.1.20", "6699"}},
        {"tcp:ps1.local:1", TcpAddress{"ps1.local", "1"}},
        {"tcp:[::1]:65535", TcpAddress{"::1", "65535"}},
        {"", std::nullopt},
        {"tcp:", std::nullopt},
        {"tcp:host", std::nullopt},
        {"tcp::80", std::nullopt},
        {"tcp:host:", std::nullopt},
        {"tcp:host:0", std::nullopt},
        {"tcp:host:65536", std::nullopt},
        {"tcp:host:+80", std::nullopt},
        {"tcp:host:80x", std::nullopt},
        {"tcp:[]:80", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // Streaming the input text names the failing row, since every row otherwise reports the
        // same line.
        EXPECT_EQ(ParsePort(text), expected) << text;
    }
}

// Matching ignores case but needs the whole name: "dexdriv", one letter short, finds nothing, and
// neither does the empty string.
TEST(ReaderKindNamed, KnowsTheThreeReadersInAnyCase) {
    EXPECT_EQ(reader::ReaderKindNamed("memcarduino"), reader::ReaderKind::MemCardDuino);
    EXPECT_EQ(reader::ReaderKindNamed("PS1CardLink"), reader::ReaderKind::Ps1CardLink);
    EXPECT_EQ(reader::ReaderKindNamed("DEXDRIVE"), reader::ReaderKind::DexDrive);
    EXPECT_EQ(reader::ReaderKindNamed("dexdriv"), std::nullopt);
    EXPECT_EQ(reader::ReaderKindNamed(""), std::nullopt);
}

// Each reader once, each found by the name it is listed under: a row left out of the table, or
// given another's name, fails here.
TEST(ReaderKinds, ListsEveryReaderOnceUnderItsOwnName) {
    const std::span<const reader::ReaderKind> kinds = reader::ReaderKinds();
    ASSERT_EQ(kinds.size(), 3u);
    for (const reader::ReaderKind kind :
         {reader::ReaderKind::MemCardDuino, reader::ReaderKind::Ps1CardLink,
          reader::ReaderKind::DexDrive}) {
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 1);
        // CommandName and ReaderKindNamed must round-trip, so the name printed for each kind is
        // one the parser accepts back.
        EXPECT_EQ(reader::ReaderKindNamed(reader::CommandName(kind)), kind);
    }
}

// A card file given as the port by mistake must not receive a reader's commands.
TEST(OpenSerialPort, RefusesWhatIsNoSerialPortAndLeavesItAlone) {
    testsupport::TempDir dir;
    const Bytes card = testsupport::MakeCardImage();
    // The card image is a regular file: opening it must fail with NotASerialPort, and its bytes
    // must still be exactly as written, which the read-back checks.
    testsupport::WriteFile(dir / "card.mcd", card);
    auto link =
        reader::native::OpenSerialPort((dir / "card.mcd").string(), reader::BaudRate::Baud115200);
    ASSERT_FALSE(link);
    const auto* failed = std::get_if<reader::LinkFailed>(&link.error());
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error, reader::MakeErrorCode(reader::PortErrc::NotASerialPort));
    EXPECT_EQ(testsupport::ReadFile(dir / "card.mcd"), card);

    // A path that does not exist fails at the Open step, before any check of what kind of file it
    // is.
    auto missing = reader::native::OpenSerialPort((dir / "no-such-port").string(),
                                                  reader::BaudRate::Baud115200);
    ASSERT_FALSE(missing);
    EXPECT_EQ(std::get<reader::LinkFailed>(missing.error()).step, reader::LinkStep::Open);
#ifndef _WIN32
    // /dev/null opens as a device yet is still refused with NotASerialPort, so being a device is
    // not enough to pass.
    auto device = reader::native::OpenSerialPort("/dev/null", reader::BaudRate::Baud115200);
    ASSERT_FALSE(device);
    EXPECT_EQ(std::get<reader::LinkFailed>(device.error()).error,
              reader::MakeErrorCode(reader::PortErrc::NotASerialPort));
#endif
}

#ifndef _WIN32
// card_reader_sim as a script runs it: started with a card file, opened by the path it prints,
// saving what was written when the port closes, and ending on SIGTERM.
TEST(CardReaderSim, ServesACardAndSavesWhatWasWrittenToIt) {
    testsupport::TempDir dir;
    // Two 131072-byte patterns with different seeds let the saved card be told apart from the one
    // served. Their size must also equal the fixed span extent that WriteCard takes.
    const Bytes oldCard = testsupport::PatternBytes(131072, 5);
    const Bytes newCard = testsupport::PatternBytes(131072, 6);
    testsupport::WriteFile(dir / "card.mcd", oldCard);
    const std::string savePath = (dir / "saved.mcd").string();
    const auto sim = testsupport::RunningProgram::Start(
        CARD_READER_SIM_PATH,
        {"--reader", "dexdrive", "--card", (dir / "card.mcd").string(), "--save", savePath,
         "--asleep"},
        std::chrono::seconds(10));
    ASSERT_TRUE(sim);
    // The simulator's first output line is the port to open; it must parse as an address, and the
    // printed text is shown if it does not.
    const std::string port = sim->firstLine();
    const auto address = ParsePort(port);
    ASSERT_TRUE(address) << "printed: " << port;
    {
        // The connection lives only inside this block, so leaving the block closes the port, and
        // that close is what makes the simulator save.
        reader::ReaderSettings settings;
        settings.kind = reader::ReaderKind::DexDrive;
        settings.port = *address;
        settings.timing = testsupport::TestTiming();
        auto connection = reader::Connection::Open(settings);
        ASSERT_TRUE(connection) << reader::Describe(connection.error());
        const auto read = reader::ReadCard(connection.value().driver());
        ASSERT_TRUE(read) << reader::Describe(read.error());
        EXPECT_TRUE(read.value() == oldCard);
        const auto report = reader::WriteCard(
            connection.value().driver(),
            std::span<const std::uint8_t, 131072>(newCard.data(), newCard.size()));
        ASSERT_FALSE(report.error) << reader::Describe(*report.error);
    }
    // The connection has closed: the card is saved then, before the program ends.
    const auto saved = [&] {
        return std::filesystem::exists(savePath) && testsupport::ReadFile(savePath) == newCard;
    };
    // The save happens in another process after the close, so the file is polled every 10 ms for
    // up to 10 seconds. It counts only once it exists and holds exactly the new card.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!saved() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(saved());
    // Stopping must give exit status 0, and the save is checked again afterwards so that ending
    // the program is shown to leave the saved card in place.
    EXPECT_EQ(sim->stop(), 0);
    EXPECT_TRUE(saved());
}
#endif

}  // namespace
