#pragma once

// A whole card read from a reader, or written onto one, from the reader's settings to the end:
// the reader opened and identified, the card read, or the card's directory read, the saves a write
// would lose weighed, and the card written and read back. cardconv runs these on its one thread;
// a window runs them in a ReaderSession, on a worker thread it can cancel and watch.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "cardformat/card.h"
#include "cardformat/card_model.h"
#include "reader/reader.h"

namespace reader {

// A reader as a person names it in a dialog: its kind, the port as typed or chosen, and for a
// reader with two slots the slot.
struct ReaderChoice {
    ReaderKind kind = ReaderKind::MemCardDuino;
    std::string port;
    std::optional<int> slot;
};

// Why a choice names no reader to open.
enum class ChoiceRefusal {
    NoPort,      // nothing typed
    BadPort,     // neither a serial device nor tcp:HOST:PORT with a port number 1-65535
    SerialOnly,  // tcp:HOST:PORT for a reader that is reached through a serial port
    BadSlot,     // a slot the reader does not have
};

// The settings that open the reader chosen, or why there are none. `timing` is the reader
// layer's.
std::variant<ReaderSettings, ChoiceRefusal> SettingsFor(const ReaderChoice& choice,
                                                        Timing timing = {});

enum class Phase {
    Connecting,  // the port opened and the reader woken (a MemCARDuino takes about 2 s)
    Reading,     // the card, or its directory
    Writing,     // the frames, one after another
    Verifying,   // every frame read back
};

struct Progress {
    Phase phase = Phase::Connecting;
    int done = 0;   // frames of `total`; 0 while connecting
    int total = 0;  // frames of this phase; 0 while connecting
};

struct SessionControl {
    // Called at the start and after each frame. May be empty.
    std::function<void(const Progress&)> progress;
    // A stop ends the run with Cancelled, between frames.
    std::stop_token stop;
};

// Whether a write that would lose the saves `lost` goes ahead.
using AllowLoss = std::function<bool(const std::vector<cardformat::Save>& lost)>;

// A write that was not made because the card in the reader holds saves that the card written
// does not (cardformat::savesLostByWriting), and the loss was not allowed: nothing was written.
struct LossRefused {
    std::vector<cardformat::Save> lost;
};

// A WriteReport without an error: written and checked. With one: what became of the card.
using WriteOutcome = std::variant<WriteReport, LossRefused>;

// The card in the reader, or why there is none.
Result<std::vector<std::uint8_t>> ReadFromReader(const ReaderSettings& settings,
                                                 const SessionControl& control = {});

// Writes `card` onto the card in the reader, once `allowLoss` agrees to lose the saves the card
// in the reader holds and `card` does not; a card whose write loses nothing is written without
// the question.
WriteOutcome WriteToReader(const ReaderSettings& settings, const cardformat::Card& card,
                           const AllowLoss& allowLoss, const SessionControl& control = {});

// One read or write on a worker thread, for a window: the window starts it, is told through
// `changed` (called on the worker thread) that status() has changed, and reads status() on its
// own thread. A write that would lose saves waits for answer(). Going away cancels what runs and
// waits for it.
class ReaderSession {
  public:
    struct Status {
        Progress progress;
        // Not empty while a write waits for answer(): the saves it would lose.
        std::vector<cardformat::Save> question;
        bool finished = false;
    };
    using Outcome = std::variant<Result<std::vector<std::uint8_t>>, WriteOutcome>;

    static std::unique_ptr<ReaderSession> StartRead(ReaderSettings settings,
                                                    std::function<void()> changed);
    static std::unique_ptr<ReaderSession> StartWrite(ReaderSettings settings, cardformat::Card card,
                                                     std::function<void()> changed);
    ~ReaderSession();
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    Status status() const;
    // Ends the run as soon as it can: a read gives no card, a write stops between frames.
    void cancel();
    // The answer to status().question: true writes, false writes nothing.
    void answer(bool write);
    // Once status().finished: how the run ended.
    const Outcome& outcome() const;

  private:
    explicit ReaderSession(std::function<void()> changed);
    void report(const Progress& progress);
    bool ask(const std::vector<cardformat::Save>& lost, std::stop_token stop);
    void finish(Outcome outcome);

    std::function<void()> m_changed;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_answered;
    Status m_status;
    std::optional<bool> m_answer;
    std::optional<Outcome> m_outcome;
    std::jthread m_worker;  // last: it stops and joins before the rest goes
};

}  // namespace reader
