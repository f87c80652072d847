/*
 * Helpers over any Link: a full read bounded by a deadline, a drain that discards late bytes until
 * the line is quiet, and a sleep that a stop request can end.
 */
#include "reader/link.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>

namespace reader {

Result<std::size_t> ReadFull(Link& link, std::span<std::uint8_t> into, Clock::time_point deadline) {
    std::size_t got = 0;
    while (got < into.size()) {
        Result<std::size_t> n = link.readSome(into.subspan(got), deadline);
        if (!n) {
            return n.error();
        }
        // readSome gives 0 only when the deadline passed, so the partial count is returned and not
        // an error.
        if (n.value() == 0) {
            break;
        }
        got += n.value();
    }
    return got;
}

Result<> DrainInput(Link& link, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    constexpr std::size_t kChunk = 256;
    std::array<std::uint8_t, kChunk> scrap{};
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        // Each read waits at most `quiet`, clipped to the overall end; afterwards, discardInput
        // drops anything buffered but not yet read.
        Result<std::size_t> n = link.readSome(scrap, std::min(end, Clock::now() + quiet));
        if (!n) {
            return n.error();
        }
        if (n.value() == 0) {
            break;
        }
    }
    return link.discardInput();
}

bool SleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // Nothing notifies: only a stop request or the time ends the wait.
    wakeUp.wait_for(lock, stop, duration, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace reader
