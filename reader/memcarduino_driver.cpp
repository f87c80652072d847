/*
 * Drives the readers that speak the MemCardDuino protocol: the MemCardDuino itself and the
 * PS1CardLink, which differ in their identifier and in how they are reached. identify walks a
 * table of Attempts, each setting speed and lines and perhaps waiting for a restart before
 * askIdentifier. It then reads the version byte and, for a PS1CardLink given a slot, chooses that
 * slot. Frame reads and writes are single command and reply exchanges judged by a status byte.
 * There is no wake state, and checkCard is a read of frame 0.
 */
#include "reader/memcarduino_driver.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace reader {

namespace {

using namespace arduino;

std::string_view IdentifierOf(ReaderKind kind) {
    // Any kind other than Ps1CardLink gets the MemCardDuino identifier.
    return kind == ReaderKind::Ps1CardLink ? kPs1CardLinkId : kMemCardDuinoId;
}

bool BeginsWith(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

// One way of reaching the reader: an Arduino that needs DTR raised to talk, or firmware before
// 0.6 that speaks 38400 baud, answers only to a later one.
struct Attempt {
    std::optional<bool> linesRaised;  // nothing: as they are
    std::optional<BaudRate> rate;     // nothing: as it is
    bool awaitRestart = false;        // the lines' change (or the port's opening) restarts it
};

// First as the port opened, after the restart that opening caused; then with DTR and RTS raised,
// which restarts it again; last, on a serial port, at the old speed, where it runs already.
constexpr std::array<Attempt, 3> kMemCardDuinoAttempts{{
    {false, BaudRate::Baud115200, true},
    {true, BaudRate::Baud115200, true},
    {true, BaudRate::Baud38400, false},
}};
// A console does not restart; the second try is for a stray byte that spoiled the first.
constexpr std::array<Attempt, 2> kPs1CardLinkAttempts{{{}, {}}};

// The version byte holds major and minor in a nibble each.
constexpr unsigned kVersionShift = 4;
constexpr unsigned kNibble = 0x0F;

// 0x12 gives "1.2"; a minor above 9 prints as two digits, so 0x1A gives "1.10".
std::string VersionText(std::uint8_t version) {
    return std::to_string(version >> kVersionShift) + "." + std::to_string(version & kNibble);
}

}  // namespace

MemCardDuinoDriver::MemCardDuinoDriver(Link& link, ReaderKind kind, const Timing& timing,
                                       std::optional<int> slot)
    : m_exchange(link, timing), m_kind(kind), m_slot(slot) {}

// Reads exactly as many bytes as the identifier is long. A match needs only that prefix, so the
// matching bytes are not kept. A mismatch keeps what came, topped up by collectRest, and silence
// comes back as no match with no bytes.
Result<MemCardDuinoDriver::Answer> MemCardDuinoDriver::askIdentifier() {
    const std::string_view id = IdentifierOf(m_kind);
    if (Result<> sent = m_exchange.send(std::array{kIdentify}); !sent) {
        return sent.error();
    }
    std::vector<std::uint8_t> answer(id.size());
    Result<std::size_t> got = m_exchange.receive(answer, m_exchange.timing().identifyTimeout);
    if (!got) {
        return got.error();
    }
    answer.resize(got.value());
    if (BeginsWith(answer, id)) {
        return Answer{true, {}};
    }
    if (!answer.empty()) {
        if (Result<> rest = m_exchange.collectRest(answer); !rest) {
            return rest.error();
        }
    }
    return Answer{false, std::move(answer)};
}

Result<ReaderInfo> MemCardDuinoDriver::identify(std::stop_token stop) {
    Link& link = m_exchange.link();
    // MemCardDuino gets the three attempts that allow for restarts; every other kind gets the two
    // plain ones.
    const std::span<const Attempt> attempts = m_kind == ReaderKind::MemCardDuino
                                                  ? std::span<const Attempt>(kMemCardDuinoAttempts)
                                                  : std::span<const Attempt>(kPs1CardLinkAttempts);
    std::vector<std::uint8_t> lastAnswer;
    bool identified = false;
    for (const Attempt& attempt : attempts) {
        // On a link without a speed, only attempts at 115200 or with no speed run, so the 38400
        // attempt is skipped.
        if (attempt.rate && !link.hasBaudRate() && *attempt.rate != BaudRate::Baud115200) {
            continue;  // a TCP link has no speed to try
        }
        if (stop.stop_requested()) {
            return Cancelled{};
        }
        // Speed is set only when the link has one, so a 115200 attempt on TCP skips this step.
        if (attempt.rate && link.hasBaudRate()) {
            if (Result<> set = link.setBaudRate(*attempt.rate); !set) {
                return set.error();
            }
        }
        if (attempt.linesRaised) {
            if (Result<> set = link.setLines(*attempt.linesRaised); !set) {
                return set.error();
            }
        }
        // The wait follows the change of lines, because that change restarts the board; a stop
        // during the wait ends identify with Cancelled.
        if (attempt.awaitRestart && !SleepUnlessStopped(m_exchange.timing().resetDelay, stop)) {
            return Cancelled{};
        }
        // Bytes from booting or restarting are dropped, so the identifier is read from the first
        // byte of the answer.
        if (Result<> flushed = link.discardInput(); !flushed) {
            return flushed.error();
        }
        Result<Answer> answer = askIdentifier();
        if (!answer) {
            return answer.error();
        }
        if (answer.value().matches) {
            identified = true;
            break;
        }
        // Silence moves on to the next attempt without overwriting an earlier non-empty answer.
        if (answer.value().bytes.empty()) {
            continue;
        }
        // Holds the latest non-empty answer, which WrongReader shows when no attempt matched.
        lastAnswer = std::move(answer.value().bytes);
        // The other reader of this protocol would answer the same way again.
        if (BeginsWith(lastAnswer, IdentifierOf(m_kind == ReaderKind::MemCardDuino
                                                    ? ReaderKind::Ps1CardLink
                                                    : ReaderKind::MemCardDuino))) {
            break;
        }
    }
    if (!identified) {
        // NoAnswer only when every attempt that ran met silence.
        if (lastAnswer.empty()) {
            return NoAnswer{m_kind};
        }
        return WrongReader{m_kind, std::move(lastAnswer)};
    }

    if (Result<> sent = m_exchange.send(std::array{kVersion}); !sent) {
        return sent.error();
    }
    std::array<std::uint8_t, 1> version{};
    Result<std::size_t> got = m_exchange.receive(version, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    // A missing version byte is NoAnswer even though the identifier matched.
    if (got.value() != version.size()) {
        return NoAnswer{m_kind};
    }
    // A slot is chosen only for a PS1CardLink, and only when one was given; a MemCardDuino ignores
    // m_slot.
    if (m_kind == ReaderKind::Ps1CardLink && m_slot) {
        if (Result<> selected = selectSlot(*m_slot); !selected) {
            return selected.error();
        }
    }
    return ReaderInfo{m_kind, VersionText(version[0])};
}

Result<> MemCardDuinoDriver::selectSlot(int slot) {
    // slot is counted from 1 and sent counted from 0: slot 1 goes out as 0.
    const std::array<std::uint8_t, 2> command{kSelectSlot, static_cast<std::uint8_t>(slot - 1)};
    if (Result<> sent = m_exchange.send(command); !sent) {
        return sent.error();
    }
    // The choice has no reply. A console whose PS1CardLink cannot choose answers E0 to both
    // bytes, which then come before the identifier asked for next.
    Result<Answer> answer = askIdentifier();
    if (!answer) {
        return answer.error();
    }
    // The identifier asked for after the choice confirms it. Silence is NoAnswer, and any other
    // answer, such as the E0 bytes ahead of the identifier, is WrongReader.
    if (answer.value().bytes.empty() && !answer.value().matches) {
        return NoAnswer{m_kind};
    }
    if (!answer.value().matches) {
        return WrongReader{m_kind, std::move(answer.value().bytes)};
    }
    return Ok{};
}

// Reading frame 0 tests for a card: a kBadFrame status gives NoCard, and a failed reply is a
// FrameFailed for frame 0, which WithTries repeats.
Result<> MemCardDuinoDriver::checkCard() {
    Frame scratch{};
    return readFrame(0, scratch);
}

Result<> MemCardDuinoDriver::readFrame(int frame, Frame& data) {
    // The frame number goes high byte first.
    const std::array<std::uint8_t, kReadCommandSize> command{kRead, FrameMsb(frame),
                                                             FrameLsb(frame)};
    if (Result<> sent = m_exchange.send(command); !sent) {
        return sent.error();
    }
    std::array<std::uint8_t, kReadReplySize> reply{};
    // One read takes the frame data, then the checksum at kFrameSize and the status byte right
    // after it.
    Result<std::size_t> got = m_exchange.receive(reply, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    constexpr int kExpected = static_cast<int>(kReadReplySize);
    if (got.value() == 0) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::NoReply, 0, kExpected});
    }
    if (got.value() < kReadReplySize) {
        return m_exchange.fail(
            FrameFailed{frame, FrameFault::ShortReply, static_cast<int>(got.value()), kExpected});
    }
    const std::span<const std::uint8_t> bytes = std::span(reply).first(kFrameSize);
    const std::uint8_t checksum = reply[kFrameSize];
    const std::uint8_t status = reply[kFrameSize + 1];
    // Status is judged before the checksum: kBadFrame means no card, whatever the checksum says.
    if (status == card_status::kBadFrame) {
        return NoCard{};
    }
    if (status != card_status::kGood) {
        return m_exchange.fail(
            FrameFailed{frame, FrameFault::BadStatus, status, card_status::kGood});
    }
    if (const std::uint8_t expected = FrameChecksum(frame, bytes); checksum != expected) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::BadChecksum, checksum, expected});
    }
    // data is written only after every check has passed.
    std::copy(bytes.begin(), bytes.end(), data.begin());
    return Ok{};
}

Result<> MemCardDuinoDriver::writeFrame(int frame, const Frame& data) {
    std::array<std::uint8_t, kWriteCommandSize> command{kWrite, FrameMsb(frame), FrameLsb(frame)};
    // Data follows the command byte and the two frame bytes, and the last byte is FrameChecksum
    // over the frame number and data, as for reads.
    std::copy(data.begin(), data.end(), command.begin() + kFrameCommandHeadSize);
    command.back() = FrameChecksum(frame, data);
    if (Result<> sent = m_exchange.send(command); !sent) {
        return sent.error();
    }
    std::array<std::uint8_t, kWriteReplySize> status{};
    Result<std::size_t> got = m_exchange.receive(status, m_exchange.timing().replyTimeout);
    if (!got) {
        return got.error();
    }
    // Silence is NoReply, with one byte expected; otherwise only status[0] is judged.
    if (got.value() == 0) {
        return m_exchange.fail(FrameFailed{frame, FrameFault::NoReply, 0, 1});
    }
    switch (status[0]) {
        case card_status::kGood:
            return Ok{};
        case card_status::kBadFrame:
            return NoCard{};
        // A checksum the reader rejected becomes WriteRefused, which WithTries repeats.
        case card_status::kBadChecksum:
            return m_exchange.fail(WriteRefused{frame, status[0]});
        default:
            return m_exchange.fail(
                FrameFailed{frame, FrameFault::BadStatus, status[0], card_status::kGood});
    }
}

}  // namespace reader
