#pragma once

// The byte stream to a reader: a serial port or a TCP connection. Every wait has a deadline, so
// that a reader that stops answering ends an exchange instead of hanging it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>

#include "reader/reader_error.h"

namespace reader {

using Clock = std::chrono::steady_clock;
using ByteView = std::span<const std::uint8_t>;

enum class BaudRate { Baud38400 = 38400, Baud115200 = 115200 };

class Link {
  public:
    virtual ~Link() = default;

    // Hands every byte to the system, waiting for room until `deadline`.
    virtual Result<> write(ByteView bytes, Clock::time_point deadline) = 0;
    // Waits until bytes have come or `deadline` has passed, and moves at most `into.size()` of
    // them into `into`: the count, 0 when none came in time.
    virtual Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                         Clock::time_point deadline) = 0;
    // Drops whatever has come and was not read yet.
    virtual Result<> discardInput() = 0;
    // Raises or lowers DTR and RTS together. A port without these lines (a pseudo-terminal, some
    // USB bridges, a TCP connection) is not an error: only a port that fails otherwise is.
    virtual Result<> setLines(bool raised) = 0;
    // A serial port's speed; other links have none and say so here.
    virtual bool hasBaudRate() const = 0;
    virtual Result<> setBaudRate(BaudRate rate) = 0;
};

// Reads until `into` is full or `deadline` has passed: the count read.
Result<std::size_t> ReadFull(Link& link, std::span<std::uint8_t> into, Clock::time_point deadline);

// Reads and drops what still comes until the link has been quiet for `quiet`, or `limit` has
// passed: after a reply that failed a check, the rest of it must not be taken for the start of
// the next one.
Result<> DrainInput(Link& link, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

// Sleeps for `duration` unless `stop` is requested first: false when it was.
bool SleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop);

}  // namespace reader
