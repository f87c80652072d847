#pragma once

// What both drivers do around each command: send it, wait for its reply within a deadline, and
// after a reply that failed a check, let the rest of it pass before the next command goes out.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "reader/driver.h"
#include "reader/link.h"

namespace reader {

class Exchange {
  public:
    Exchange(Link& link, const Timing& timing) : m_link(link), m_timing(timing) {}

    Link& link() { return m_link; }
    const Timing& timing() const { return m_timing; }

    Result<> send(ByteView command);
    // Fills `into` within `timeout`: the count that came.
    Result<std::size_t> receive(std::span<std::uint8_t> into, std::chrono::milliseconds timeout);
    // Lets the rest of a failed reply pass, then gives `error`, or the link's failure if the
    // link failed meanwhile.
    ReaderError fail(ReaderError error);
    // Adds to an unexpected answer what else comes until the line is quiet, up to
    // kMaxAnswerShown bytes, so that an error can show all of it.
    Result<> collectRest(std::vector<std::uint8_t>& answer);

  private:
    Link& m_link;
    Timing m_timing;
};

}  // namespace reader
