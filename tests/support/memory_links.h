#pragma once

// Links for the reader layer's tests that need no port: a simulated reader in the same thread,
// and a script of exact exchanges. Neither waits: a reply that is not there is, at once, a reply
// whose deadline has passed.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "reader/link.h"
#include "reader_device.h"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Everything written goes to `device`, whose replies are what is read.
class DeviceLink final : public reader::Link {
  public:
    explicit DeviceLink(readersim::ReaderDevice& device) : m_device(device) {}

    reader::Result<> write(reader::ByteView bytes, reader::Clock::time_point deadline) override;
    reader::Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                         reader::Clock::time_point deadline) override;
    reader::Result<> discardInput() override;
    reader::Result<> setLines(bool raised) override;
    bool hasBaudRate() const override { return false; }
    reader::Result<> setBaudRate(reader::BaudRate rate) override;

  private:
    readersim::ReaderDevice& m_device;
    std::deque<std::uint8_t> m_replies;
};

// Each write must be the next step's `command`; it is answered with that step's `reply`.
// Anything else is recorded in mismatches() and answered with nothing.
class ScriptedLink final : public reader::Link {
  public:
    struct Step {
        Bytes command;
        Bytes reply;
    };
    explicit ScriptedLink(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    reader::Result<> write(reader::ByteView bytes, reader::Clock::time_point deadline) override;
    reader::Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                         reader::Clock::time_point deadline) override;
    reader::Result<> discardInput() override;
    reader::Result<> setLines(bool raised) override;
    bool hasBaudRate() const override { return false; }
    reader::Result<> setBaudRate(reader::BaudRate rate) override;

    const std::vector<std::string>& mismatches() const { return m_mismatches; }
    // Steps not reached.
    std::size_t stepsLeft() const { return m_steps.size() - m_next; }

  private:
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    std::deque<std::uint8_t> m_replies;
    std::vector<std::string> m_mismatches;
};

// "A2 00 07": bytes as the protocol tables write them.
Bytes HexBytes(const std::string& text);
std::string ToHex(reader::ByteView bytes);

}  // namespace testsupport
