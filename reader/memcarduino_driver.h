#pragma once

// MemCARDuino and PS1CardLink: one protocol of one-byte commands (protocol.h), told apart by the
// identifier they answer with. A MemCARDuino is an Arduino, which restarts when its port opens;
// a PS1CardLink is a console, which can choose between its two card slots.

#include <optional>

#include "reader/driver.h"
#include "reader/exchange.h"

namespace reader {

class MemCardDuinoDriver final : public Driver {
  public:
    // `kind` MemCardDuino or Ps1CardLink. `slot` (1 or 2, PS1CardLink only) is chosen while
    // identifying; without it the slot chosen on the console's screen stays.
    MemCardDuinoDriver(Link& link, ReaderKind kind, const Timing& timing,
                       std::optional<int> slot = std::nullopt);

    Result<ReaderInfo> identify(std::stop_token stop) override;
    Result<> checkCard() override;
    Result<> readFrame(int frame, Frame& data) override;
    Result<> writeFrame(int frame, const Frame& data) override;

  private:
    struct Answer {
        bool matches = false;             // this reader's identifier
        std::vector<std::uint8_t> bytes;  // else what came, if anything
    };
    // Sends A0 and reads the identifier.
    Result<Answer> askIdentifier();
    Result<> selectSlot(int slot);

    Exchange m_exchange;
    ReaderKind m_kind;
    std::optional<int> m_slot;
};

}  // namespace reader
