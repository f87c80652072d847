// cardconv's device-read and device-write as processes, against each reader's simulator on a
// pseudo-terminal (card_reader_sim): the card files they write, the card they leave in the
// reader, the one line each failure gives, and the progress a terminal shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "cardformat/card_model.h"
#include "child_process.h"
#include "reader/reader.h"
#include "test_support.h"

namespace reader {
// A test's name says which reader it took.
void PrintTo(ReaderKind kind, std::ostream* os) {
    *os << CommandName(kind);
}
}  // namespace reader

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using reader::ReaderKind;
using testsupport::Bytes;
using testsupport::Finished;
using testsupport::ReadFile;

// Far beyond the longest a run waits for a reader (a MemCARDuino that does not answer: about
// 7 s): only a run that hangs reaches it.
constexpr auto kDeadline = 60s;

const fs::path kSaves = testsupport::SamplesDir() / "m1.mcd";  // 14 saves
const fs::path kOtherSaves = testsupport::SamplesDir() / "street-fighter-ex2-plus.17782.mcr";
const fs::path kBlank = testsupport::SamplesDir() / "blank.mcd";
const fs::path kDexDriveFile = testsupport::SamplesDir() / "gran-turismo.26537.gme";

std::string Name(ReaderKind kind) {
    return std::string(reader::CommandName(kind));
}

Finished Cardconv(const std::vector<std::string>& args,
                  testsupport::PseudoTerminal* errTerminal = nullptr) {
    return testsupport::RunProgram(CARDCONV_PATH, args, kDeadline, errTerminal);
}

// A simulated reader with `card` in it; the card as the reader leaves it is saved to `saved`
// when the simulator stops.
class SimulatedReader {
  public:
    SimulatedReader(ReaderKind kind, const fs::path& card, const fs::path& saved,
                    std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--reader",    Name(kind), "--card",
                                      card.string(), "--save",   saved.string()};
        args.insert(args.end(), more.begin(), more.end());
        m_program = testsupport::RunningProgram::Start(CARD_READER_SIM_PATH, args, 10s);
        if (!m_program) {
            ADD_FAILURE() << "the simulator did not start";
        }
    }

    std::string port() const { return m_program ? m_program->firstLine() : "/nonexistent"; }
    // Ends the simulator, which then saves its card.
    void stop() {
        if (m_program) {
            EXPECT_EQ(m_program->stop(), 0);
        }
    }

  private:
    std::unique_ptr<testsupport::RunningProgram> m_program;
};

// One line, ending in a line end.
bool OneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

class DeviceCommandTest : public testing::TestWithParam<ReaderKind> {
  protected:
    ReaderKind kind() const { return GetParam(); }
    testsupport::TempDir m_dir;
    const fs::path m_saved = m_dir / "reader-card.sim";
    // What the commands write goes here alone, so that a stray file shows.
    const fs::path m_out = m_dir / "out";

    void SetUp() override { fs::create_directory(m_out); }
    std::vector<std::string> Reader(const SimulatedReader& sim) const {
        return {"--reader", Name(kind()), "--port", sim.port()};
    }
    std::vector<std::string> Args(std::string command, const SimulatedReader& sim,
                                  std::vector<std::string> more) const {
        std::vector<std::string> args{std::move(command)};
        for (std::string& arg : Reader(sim)) {
            args.push_back(std::move(arg));
        }
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(DeviceCommandTest, ReadsTheCardIntoTheContainerTheOutputNames) {
    SimulatedReader sim(kind(), kSaves, m_saved);
    const Bytes card = ReadFile(kSaves);
    const struct {
        std::string name;
        Bytes bytes;
    } outputs[] = {{"card.mcd", card},
                   {"card.gme", testsupport::Concat(testsupport::DexHeaderBytes(), card)}};
    for (const auto& output : outputs) {
        const fs::path path = m_out / output.name;
        const Finished run = Cardconv(Args("device-read", sim, {"-o", path.string()}));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, sim.port() + " -> " + path.string() + "\n");
        EXPECT_EQ(ReadFile(path), output.bytes) << output.name;
    }
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"card.gme", "card.mcd"}));
}

TEST_P(DeviceCommandTest, WritesACardFileOfAnyContainerOntoTheCard) {
    SimulatedReader sim(kind(), kBlank, m_saved);
    const Finished run = Cardconv(Args("device-write", sim, {kDexDriveFile.string()}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kDexDriveFile.string() + " -> " + sim.port() + "\n");
    sim.stop();
    const Bytes file = ReadFile(kDexDriveFile);
    EXPECT_EQ(
        ReadFile(m_saved),
        Bytes(file.begin() + static_cast<std::ptrdiff_t>(testsupport::DexHeaderBytes().size()),
              file.end()));
}

TEST_P(DeviceCommandTest, RefusesToLoseTheCardsSavesUnlessForced) {
    {
        SimulatedReader sim(kind(), kSaves, m_saved);
        const Finished run = Cardconv(Args("device-write", sim, {kOtherSaves.string()}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        EXPECT_NE(run.err.find("cardconv: " + sim.port() + ": card not written: "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(kOtherSaves.string()), std::string::npos) << run.err;
        // The other card holds none of these saves: every one is named.
        const auto present = cardformat::readCard(ReadFile(kSaves));
        const auto other = cardformat::readCard(ReadFile(kOtherSaves));
        ASSERT_TRUE(present && other);
        for (const cardformat::Save& save : present->saves) {
            const bool named = run.err.find(save.fileName + " (slot " + std::to_string(save.slot) +
                                            ")") != std::string::npos;
            EXPECT_EQ(named, !save.deleted) << save.fileName << "\n" << run.err;
            for (const cardformat::Save& kept : other->saves) {
                ASSERT_NE(kept.fileName, save.fileName);
            }
        }
        sim.stop();
        EXPECT_EQ(ReadFile(m_saved), ReadFile(kSaves));
    }
    SimulatedReader sim(kind(), kSaves, m_saved);
    const Finished run = Cardconv(Args("device-write", sim, {"--force", kOtherSaves.string()}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    sim.stop();
    EXPECT_EQ(ReadFile(m_saved), ReadFile(kOtherSaves));
}

INSTANTIATE_TEST_SUITE_P(Readers, DeviceCommandTest,
                         testing::Values(ReaderKind::MemCardDuino, ReaderKind::Ps1CardLink,
                                         ReaderKind::DexDrive),
                         [](const testing::TestParamInfo<ReaderKind>& info) {
                             return Name(info.param);
                         });

// A reader that cannot give the card, and what the line names.
struct Fault {
    const char* name;
    std::vector<std::string> simulated;  // the simulator's options
    std::string says;                    // @ stands for the reader's name as people write it
    int framesWritten = 0;               // a write's: the frames of CARD the card holds after it
};

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

class DeviceFaultTest : public testing::TestWithParam<std::tuple<ReaderKind, Fault>> {
  protected:
    ReaderKind kind() const { return std::get<0>(GetParam()); }
    const Fault& fault() const { return std::get<1>(GetParam()); }
    std::string says() const {
        std::string text = fault().says;
        if (const auto at = text.find('@'); at != std::string::npos) {
            text.replace(at, 1, reader::DisplayName(kind()));
        }
        return text;
    }
    testsupport::TempDir m_dir;
};

class ReadFaultTest : public DeviceFaultTest {};

TEST_P(ReadFaultTest, EndsWithOneLineAndNoOutput) {
    const fs::path saved = m_dir / "reader-card.sim";
    SimulatedReader sim(kind(), kSaves, saved, fault().simulated);
    const fs::path output = m_dir / "out" / "card.mcd";
    fs::create_directory(output.parent_path());
    const Finished run = Cardconv(
        {"device-read", "--reader", Name(kind()), "--port", sim.port(), "-o", output.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_EQ(run.err.rfind("cardconv: " + sim.port() + ": card not read: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(says()), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(output.parent_path()));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReadFaultTest,
    testing::Combine(testing::Values(ReaderKind::MemCardDuino, ReaderKind::Ps1CardLink,
                                     ReaderKind::DexDrive),
                     testing::Values(Fault{"NoCard", {"--no-card"}, ": no card in the reader\n"},
                                     Fault{"FrameAlwaysFails",
                                           {"--always-fails", "300"},
                                           ": frame 300 failed: its checksum is "},
                                     Fault{"Silent", {"--silent"}, ": no answer from a @ on"})),
    [](const testing::TestParamInfo<ReadFaultTest::ParamType>& info) {
        return Name(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

class WriteFaultTest : public DeviceFaultTest {};

// A frame that never reads right fails the directory's read, before anything is written, or the
// check after the writing, when every frame has been written; a frame the card refuses stops the
// writing there.
TEST_P(WriteFaultTest, NamesTheFrameAndSaysWhatBecameOfTheCard) {
    const fs::path saved = m_dir / "reader-card.sim";
    SimulatedReader sim(kind(), kBlank, saved, fault().simulated);
    const Finished run =
        Cardconv({"device-write", "--reader", Name(kind()), "--port", sim.port(), kSaves.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_EQ(run.err.rfind("cardconv: " + sim.port() + ": " + says(), 0), 0u) << run.err;
    sim.stop();
    Bytes expected = ReadFile(kBlank);
    const Bytes card = ReadFile(kSaves);
    std::copy_n(card.begin(), static_cast<std::size_t>(fault().framesWritten) * reader::kFrameSize,
                expected.begin());
    EXPECT_EQ(ReadFile(saved), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, WriteFaultTest,
    testing::Combine(
        testing::Values(ReaderKind::MemCardDuino, ReaderKind::Ps1CardLink, ReaderKind::DexDrive),
        testing::Values(Fault{"NoCard", {"--no-card"}, "card not written: no card in the reader\n"},
                        Fault{"InTheDirectory",
                              {"--always-fails", "20"},
                              "card not written: frame 20 failed: its checksum is "},
                        Fault{"WhileWriting",
                              {"--write-refused", "300"},
                              "card partly written (frames 0 to 299): the reader refused to write "
                              "frame 300 (it answered 0x",
                              300},
                        Fault{"AfterTheWriting",
                              {"--always-fails", "700"},
                              "card partly written: frame 700 failed: its checksum is ",
                              1024})),
    [](const testing::TestParamInfo<WriteFaultTest::ParamType>& info) {
        return Name(std::get<0>(info.param)) + std::get<1>(info.param).name;
    });

// What a terminal shows at the end: each \r starts the line again, over what it showed.
std::string LastLineShown(const std::string& written) {
    std::string line;
    std::size_t column = 0;
    for (const char c : written) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            line.clear();
            column = 0;
        } else {
            line.resize(std::max(line.size(), column + 1), ' ');
            line[column++] = c;
        }
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Each stage counts every frame, in order, on one line that the end wipes; a write that had to
// write a frame again says nothing of it.
TEST(DeviceCommandProgress, CountsTheFramesOnATerminal) {
    testsupport::TempDir dir;
    SimulatedReader sim(ReaderKind::DexDrive, kBlank, dir / "reader-card.sim",
                        {"--write-does-not-stick-once", "5"});
    const std::vector<std::string> reader{"--reader", "dexdrive", "--port", sim.port()};
    const struct {
        std::vector<std::string> args;
        std::vector<std::pair<std::string, int>> stages;
    } runs[] = {
        {{"device-write", kSaves.string()},
         {{"reading", 64}, {"writing", 1024}, {"checking", 1024}}},
        {{"device-read", "-o", (dir / "card.mcd").string()}, {{"reading", 1024}}},
    };
    for (const auto& run : runs) {
        std::vector<std::string> args{run.args.front()};
        args.insert(args.end(), reader.begin(), reader.end());
        args.insert(args.end(), run.args.begin() + 1, run.args.end());
        testsupport::PseudoTerminal terminal;
        const Finished finished = Cardconv(args, &terminal);
        EXPECT_EQ(finished.exitCode, 0) << finished.err;
        std::size_t at = 0;
        for (const auto& [stage, total] : run.stages) {
            for (int done = 1; done <= total; ++done) {
                const std::string shown = "\r" + stage + ": " + std::to_string(done) + " of " +
                                          std::to_string(total) + " frames";
                at = finished.err.find(shown, at);
                ASSERT_NE(at, std::string::npos) << shown;
            }
        }
        EXPECT_EQ(finished.err.find('\n'), std::string::npos);
        EXPECT_EQ(LastLineShown(finished.err), "");
    }
    EXPECT_EQ(ReadFile(dir / "card.mcd"), ReadFile(kSaves));
}

// A Ctrl+C ends a write between two frames, and the report says how far it got: the frames
// before that point hold the new card, the others the card that was there.
TEST(DeviceWrite, StopsBetweenFramesAtCtrlCAndSaysHowFarItWrote) {
    testsupport::TempDir dir;
    const fs::path saved = dir / "reader-card.sim";
    // A write of 1024 frames then takes over 5 s, its directory read a third of a second.
    SimulatedReader sim(ReaderKind::DexDrive, kBlank, saved, {"--reply-delay", "5"});
    // One interrupt, as a terminal sends: without --foreground, timeout signals the program and
    // then its whole process group, and a second interrupt rightly ends the program at once.
    const Finished finished = testsupport::RunProgram(
        "/usr/bin/timeout",
        {"--foreground", "--preserve-status", "-s", "INT", "1.5", CARDCONV_PATH, "device-write",
         "--reader", "dexdrive", "--port", sim.port(), kSaves.string()},
        kDeadline);
    sim.stop();
    EXPECT_EQ(finished.exitCode, 1) << finished.err;
    const std::string said = "cardconv: " + sim.port() + ": card partly written (frames 0 to ";
    ASSERT_EQ(finished.err.substr(0, said.size()), said) << finished.err;
    const std::size_t end = finished.err.find(')', said.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(finished.err.substr(end), "): cancelled\n");
    const int last = std::stoi(finished.err.substr(said.size(), end - said.size()));
    ASSERT_GT(last, 0);
    ASSERT_LT(last, 1023);
    const Bytes written = ReadFile(kSaves);
    const Bytes before = ReadFile(kBlank);
    const Bytes card = ReadFile(saved);
    const auto split = static_cast<std::ptrdiff_t>((last + 1) * 128);
    ASSERT_EQ(card.size(), written.size());
    EXPECT_TRUE(std::equal(card.begin(), card.begin() + split, written.begin()));
    EXPECT_TRUE(std::equal(card.begin() + split, card.end(), before.begin() + split));
}

// No reader is looked for when the card read would have nowhere to go.
TEST(DeviceRead, RefusesAnOutputNamedForNoFormatBeforeTheReader) {
    testsupport::TempDir dir;
    const fs::path output = dir / "card.txt";
    const Finished run = Cardconv({"device-read", "--reader", "memcarduino", "--port",
                                   (dir / "no-such-port").string(), "-o", output.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_EQ(run.err.rfind("cardconv: " + output.string() + ": not written: ", 0), 0u) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Another reader than the one named says what answered, and which reader that sounds like.
TEST(DeviceRead, SaysWhatAnsweredInsteadOfTheReaderNamed) {
    testsupport::TempDir dir;
    const struct {
        ReaderKind simulated;
        ReaderKind named;
        std::string answer;
    } cases[] = {
        {ReaderKind::MemCardDuino, ReaderKind::Ps1CardLink, "\"MCDINO\" (a MemCARDuino)\n"},
        {ReaderKind::Ps1CardLink, ReaderKind::DexDrive,
         " (a MemCARDuino or a PS1CardLink refusing the commands)\n"},
    };
    for (const auto& c : cases) {
        SimulatedReader sim(c.simulated, kSaves, dir / "reader-card.sim");
        const fs::path output = dir / "card.mcd";
        const Finished run = Cardconv({"device-read", "--reader", Name(c.named), "--port",
                                       sim.port(), "-o", output.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(OneLine(run.err)) << run.err;
        const std::string begins = "cardconv: " + sim.port() +
                                   ": card not read: the reader is not a " +
                                   std::string(reader::DisplayName(c.named)) + ": it answered ";
        EXPECT_EQ(run.err.rfind(begins, 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with(c.answer)) << run.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

// A PS1CardLink reaches the console's second slot, and is reached over TCP as well.
TEST(DeviceRead, ReadsThePs1CardLinksSecondSlotAndOverTcp) {
    testsupport::TempDir dir;
    const struct {
        std::vector<std::string> simulated;
        std::vector<std::string> slot;
        fs::path card;
    } cases[] = {
        {{"--second-card", kOtherSaves.string()}, {"--slot", "2"}, kOtherSaves},
        {{"--second-card", kOtherSaves.string()}, {"--slot", "1"}, kSaves},
        {{"--tcp"}, {}, kSaves},
    };
    for (const auto& c : cases) {
        SimulatedReader sim(ReaderKind::Ps1CardLink, kSaves, dir / "reader-card.sim", c.simulated);
        std::vector<std::string> args{"device-read",
                                      "--reader",
                                      "ps1cardlink",
                                      "--port",
                                      sim.port(),
                                      "-o",
                                      (dir / "card.mcd").string()};
        args.insert(args.end(), c.slot.begin(), c.slot.end());
        const Finished run = Cardconv(args);
        EXPECT_EQ(run.exitCode, 0) << sim.port() << ": " << run.err;
        EXPECT_EQ(ReadFile(dir / "card.mcd"), ReadFile(c.card)) << sim.port();
    }
}

}  // namespace
