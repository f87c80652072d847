// A read or a write from the reader's settings to the end, as a window runs it: on its worker
// thread, against each reader's simulator on a pseudo-terminal, with the question before saves
// are lost, a cancel at any point, and the words of each ending.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "cardformat/card.h"
#include "reader/outcome_text.h"
#include "reader/session.h"
#include "sim_server.h"
#include "simulated_reader.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using reader::Phase;
using reader::ReaderKind;
using reader::ReaderSession;
using testsupport::Bytes;
using testsupport::ReadFile;

const Bytes kSaves = ReadFile(testsupport::SamplesDir() / "m1.mcd");  // 14 saves
const Bytes kOtherSaves = ReadFile(testsupport::SamplesDir() / "street-fighter-ex2-plus.17782.mcr");
const Bytes kBlank = ReadFile(testsupport::SamplesDir() / "blank.mcd");

// A simulated reader on a pseudo-terminal, and the settings that reach it.
struct Served {
    std::unique_ptr<readersim::SimServer> server;
    reader::ReaderSettings settings;
};

Served Serve(ReaderKind kind, const Bytes& card) {
    readersim::SimSetup setup;
    setup.reader = testsupport::SimReaderOf(kind);
    setup.card = card;
    std::string error;
    Served served{readersim::SimServer::Start(std::move(setup), readersim::Transport::Pty, error),
                  {}};
    if (!served.server) {
        ADD_FAILURE() << error;
        return served;
    }
    served.settings.kind = kind;
    served.settings.port = *reader::ParsePort(served.server->port());
    served.settings.timing = testsupport::TestTiming();
    return served;
}

// Watches a session as a window does, and does what `onChange` says on the worker thread.
class Watch {
  public:
    std::function<void(ReaderSession&, const ReaderSession::Status&)> onChange;
    std::vector<reader::Progress> seen;

    std::function<void()> changed() {
        return [this] {
            ReaderSession* session = m_session.load();
            if (session == nullptr) {
                return;  // before Start has given the session: only the first note
            }
            const ReaderSession::Status status = session->status();
            {
                std::lock_guard lock(m_mutex);
                seen.push_back(status.progress);
            }
            if (onChange) {
                onChange(*session, status);
            }
            m_changed.notify_all();
        };
    }
    void watch(ReaderSession& session) { m_session = &session; }
    // True when the session finished in time.
    bool waitForEnd(ReaderSession& session) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return session.status().finished; });
    }

  private:
    std::atomic<ReaderSession*> m_session = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

const reader::WriteOutcome& WriteOutcomeOf(const ReaderSession& session) {
    return std::get<reader::WriteOutcome>(session.outcome());
}

class SessionRead : public testing::TestWithParam<ReaderKind> {};

TEST_P(SessionRead, GivesTheCardAfterCountingItsFrames) {
    Served served = Serve(GetParam(), kSaves);
    ASSERT_TRUE(served.server);
    Watch watch;
    auto session = ReaderSession::StartRead(served.settings, watch.changed());
    watch.watch(*session);
    ASSERT_TRUE(watch.waitForEnd(*session));
    const auto& read = std::get<reader::Result<Bytes>>(session->outcome());
    ASSERT_TRUE(read) << reader::ReadFailedText(read.error());
    EXPECT_EQ(read.value(), kSaves);
    const reader::Progress last = session->status().progress;
    EXPECT_EQ(last.phase, Phase::Reading);
    EXPECT_EQ(last.done, reader::kFrameCount);
    EXPECT_EQ(last.total, reader::kFrameCount);
}

INSTANTIATE_TEST_SUITE_P(Readers, SessionRead,
                         testing::Values(ReaderKind::MemCardDuino, ReaderKind::Ps1CardLink,
                                         ReaderKind::DexDrive));

// The saves in use of the card in the reader that the card written does not hold are asked
// about; nothing is written without a yes, and a card that loses nothing is written unasked.
TEST(SessionWrite, AsksBeforeLosingSavesAndWritesOnlyOnYes) {
    const struct {
        const char* name;
        const Bytes* inReader;
        std::optional<bool> answer;  // none: no question is to come
        bool written;
    } cases[] = {
        {"no", &kSaves, false, false},
        {"yes", &kSaves, true, true},
        {"nothing lost", &kBlank, std::nullopt, true},
    };
    const cardformat::Card written = cardformat::makeCard(kOtherSaves);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Served served = Serve(ReaderKind::DexDrive, *c.inReader);
        ASSERT_TRUE(served.server);
        Watch watch;
        std::vector<cardformat::Save> asked;
        watch.onChange = [&](ReaderSession& session, const ReaderSession::Status& status) {
            if (!status.question.empty()) {
                asked = status.question;
                session.answer(c.answer.value_or(true));
            }
        };
        auto session = ReaderSession::StartWrite(served.settings, written, watch.changed());
        watch.watch(*session);
        ASSERT_TRUE(watch.waitForEnd(*session));
        const reader::WriteOutcome& outcome = WriteOutcomeOf(*session);
        EXPECT_EQ(served.server->image(), c.written ? kOtherSaves : *c.inReader);
        if (!c.answer) {
            EXPECT_TRUE(asked.empty());
        } else {
            // Every save in use of the card in the reader, as the other card holds none of them.
            std::vector<std::string> names;
            for (const cardformat::Save& save : cardformat::makeCard(*c.inReader).model.saves) {
                if (!save.deleted) {
                    names.push_back(save.fileName);
                }
            }
            std::vector<std::string> askedNames;
            for (const cardformat::Save& save : asked) {
                askedNames.push_back(save.fileName);
            }
            EXPECT_EQ(askedNames, names);
        }
        if (c.written) {
            ASSERT_TRUE(std::holds_alternative<reader::WriteReport>(outcome));
            EXPECT_FALSE(std::get<reader::WriteReport>(outcome).error);
        } else {
            ASSERT_TRUE(std::holds_alternative<reader::LossRefused>(outcome));
            EXPECT_EQ(std::get<reader::LossRefused>(outcome).lost.size(), asked.size());
        }
    }
}

// A cancel ends a read with no card, and a write where it is, saying what became of the card.
TEST(SessionCancel, EndsTheRunWhereItIsAndSaysWhatBecameOfTheCard) {
    const struct {
        const char* name;
        bool write;
        Phase phase;  // the cancel comes at frame 100 of this phase, or at the question
        int framesWritten;
        std::string says;
    } cases[] = {
        {"read", false, Phase::Reading, 0, "card not read: cancelled"},
        {"question", true, Phase::Connecting, 0,
         "card not written: cancelled; the card in the reader is as it was"},
        {"writing", true, Phase::Writing, 100, "card partly written (frames 0 to 99): cancelled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Served served = Serve(ReaderKind::MemCardDuino, kSaves);
        ASSERT_TRUE(served.server);
        Watch watch;
        watch.onChange = [&](ReaderSession& session, const ReaderSession::Status& status) {
            if (!status.question.empty() && c.phase != Phase::Connecting) {
                session.answer(true);
            } else if (!status.question.empty() ||
                       (status.progress.phase == c.phase && status.progress.done == 100)) {
                session.cancel();
            }
        };
        auto session =
            c.write ? ReaderSession::StartWrite(served.settings, cardformat::makeCard(kOtherSaves),
                                                watch.changed())
                    : ReaderSession::StartRead(served.settings, watch.changed());
        watch.watch(*session);
        ASSERT_TRUE(watch.waitForEnd(*session));
        std::string says;
        if (c.write) {
            const auto& report = std::get<reader::WriteReport>(WriteOutcomeOf(*session));
            ASSERT_TRUE(report.error);
            EXPECT_EQ(report.framesWritten, c.framesWritten);
            says = reader::WriteFailedText(report);
        } else {
            const auto& read = std::get<reader::Result<Bytes>>(session->outcome());
            ASSERT_FALSE(read);
            says = reader::ReadFailedText(read.error());
        }
        EXPECT_EQ(says, c.says);
        Bytes expected = kSaves;
        std::copy_n(kOtherSaves.begin(), static_cast<std::size_t>(c.framesWritten) * 128,
                    expected.begin());
        EXPECT_EQ(served.server->image(), expected);
    }
}

// A window closed while an Arduino restarts does not wait for it.
TEST(SessionCancel, GoingAwayStopsTheRunAtOnce) {
    Served served = Serve(ReaderKind::MemCardDuino, kSaves);
    ASSERT_TRUE(served.server);
    served.settings.timing.resetDelay = 30s;
    const auto started = std::chrono::steady_clock::now();
    {
        auto session = ReaderSession::StartRead(served.settings, {});
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(session->status().finished);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// What a dialog's fields give: the settings that open the reader, or why there are none.
TEST(ReaderChoice, GivesSettingsOrWhyNot) {
    using reader::ChoiceRefusal;
    const struct {
        ReaderKind kind;
        std::string port;
        std::optional<int> slot;
        std::variant<reader::PortAddress, ChoiceRefusal> gives;
    } cases[] = {
        {ReaderKind::DexDrive, " /dev/ttyUSB0 ", std::nullopt,
         reader::SerialPortName{"/dev/ttyUSB0"}},
        {ReaderKind::DexDrive, "  ", std::nullopt, ChoiceRefusal::NoPort},
        {ReaderKind::Ps1CardLink, "tcp:host", std::nullopt, ChoiceRefusal::BadPort},
        {ReaderKind::DexDrive, "tcp:10.0.0.2:23", std::nullopt, ChoiceRefusal::SerialOnly},
        {ReaderKind::Ps1CardLink, "tcp:10.0.0.2:23", 2, reader::TcpAddress{"10.0.0.2", "23"}},
        {ReaderKind::MemCardDuino, "COM3", 2, ChoiceRefusal::BadSlot},
        {ReaderKind::Ps1CardLink, "COM3", 3, ChoiceRefusal::BadSlot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const auto settings = reader::SettingsFor({c.kind, c.port, c.slot});
        if (const auto* refusal = std::get_if<ChoiceRefusal>(&c.gives)) {
            ASSERT_TRUE(std::holds_alternative<ChoiceRefusal>(settings));
            EXPECT_EQ(std::get<ChoiceRefusal>(settings), *refusal);
            EXPECT_FALSE(reader::Describe(*refusal, c.kind).empty());
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<reader::ReaderSettings>(settings));
        const auto& got = std::get<reader::ReaderSettings>(settings);
        EXPECT_EQ(got.port, std::get<reader::PortAddress>(c.gives));
        EXPECT_EQ(got.slot, c.slot);
    }
}

}  // namespace
