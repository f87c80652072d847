#pragma once

// A simulated reader with a card in it, reached the way a test asks: in memory (every platform),
// or through the real serial code on a pseudo-terminal, or over TCP (POSIX).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reader/driver.h"
#include "reader_device.h"
#include "virtual_card.h"

namespace testsupport {

enum class Transport { Memory, Pty, Tcp };

// Short waits, so that the tests of readers that do not answer take a fraction of a second.
reader::Timing TestTiming();

struct SimulatedCard {
    readersim::SimReader reader = readersim::SimReader::MemCardDuino;
    std::vector<std::uint8_t> card;
    readersim::CardFaults faults;
    std::optional<std::vector<std::uint8_t>> secondCard;
    readersim::DeviceFaults device;
    std::chrono::milliseconds bootTime{0};  // served only
};

class SimulatedReader {
  public:
    virtual ~SimulatedReader() = default;
    // Opens the reader as `kind` and identifies it: its driver, which lives as long as this.
    virtual reader::Result<reader::Driver*> connect(reader::ReaderKind kind,
                                                    std::optional<int> slot = std::nullopt,
                                                    reader::Timing timing = TestTiming()) = 0;
    // The card in slot 1 as it is now.
    virtual std::vector<std::uint8_t> image() const = 0;
};

// Nothing when `transport` needs what this platform lacks.
std::unique_ptr<SimulatedReader> MakeSimulatedReader(Transport transport, SimulatedCard setup);

readersim::SimReader SimReaderOf(reader::ReaderKind kind);

}  // namespace testsupport
