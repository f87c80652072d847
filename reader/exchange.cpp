/*
 * Wraps a Link with the Timing deadlines: send and receive turn relative timeouts into Clock
 * deadlines, and after a failed reply the line is drained, so leftover bytes never start the next
 * reply.
 */
#include "reader/exchange.h"

#include <algorithm>

namespace reader {

Result<> Exchange::send(ByteView command) {
    return m_link.write(command, Clock::now() + m_timing.replyTimeout);
}

Result<std::size_t> Exchange::receive(std::span<std::uint8_t> into,
                                      std::chrono::milliseconds timeout) {
    return ReadFull(m_link, into, Clock::now() + timeout);
}

ReaderError Exchange::fail(ReaderError error) {
    if (Result<> drained = DrainInput(m_link, m_timing.quietTime, m_timing.replyTimeout);
        !drained) {
        return drained.error();
    }
    return error;
}

Result<> Exchange::collectRest(std::vector<std::uint8_t>& answer) {
    // Bytes already present are kept, capped at kMaxAnswerShown. Reads then wait at most quietTime
    // each and stop on silence, on a full buffer or after replyTimeout.
    const std::size_t had = std::min(answer.size(), kMaxAnswerShown);
    answer.resize(kMaxAnswerShown);
    std::size_t got = had;
    const Clock::time_point end = Clock::now() + m_timing.replyTimeout;
    while (got < answer.size() && Clock::now() < end) {
        Result<std::size_t> n = m_link.readSome(std::span(answer).subspan(got),
                                                std::min(end, Clock::now() + m_timing.quietTime));
        if (!n) {
            return n.error();
        }
        if (n.value() == 0) {
            break;
        }
        got += n.value();
    }
    answer.resize(got);
    // Whatever comes past what is shown must not reach the next exchange.
    return DrainInput(m_link, m_timing.quietTime, m_timing.replyTimeout);
}

}  // namespace reader
