#pragma once

// The DexDrive: "IAI" commands and replies (protocol.h). It sulks until woken, answering 0x20 to
// everything, and may forget being woken (a power cut): then it is woken again before the next
// command.

#include "reader/driver.h"
#include "reader/exchange.h"

namespace reader {

class DexDriveDriver final : public Driver {
  public:
    DexDriveDriver(Link& link, const Timing& timing);

    Result<ReaderInfo> identify(std::stop_token stop) override;
    Result<> checkCard() override;
    Result<> readFrame(int frame, Frame& data) override;
    Result<> writeFrame(int frame, const Frame& data) override;

  private:
    // INIT, then at once the handshake: the firmware version byte.
    Result<std::uint8_t> wake();
    Result<> wakeIfItForgot();
    Result<> sendCommand(std::uint8_t code, ByteView arguments);
    // Reads a reply's "IAI" and code: the code, or what else came as the error `frame` names.
    Result<std::uint8_t> receiveCode(int frame, int expectedSize);

    Exchange m_exchange;
    bool m_awake = false;
};

}  // namespace reader
