#pragma once

// The front door of the reader layer: a reader named as a person names it, on a port they give,
// opened, woken and identified, ready for card_transfer.h.
//
//   auto port = reader::ParsePort("/dev/ttyUSB0");
//   auto connection = reader::Connection::Open({reader::ReaderKind::DexDrive, *port});
//   if (connection) {
//       auto card = reader::ReadCard(connection.value().driver(), control);
//   }

#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>

#include "reader/card_transfer.h"
#include "reader/driver.h"
#include "reader/link.h"
#include "reader/port.h"

namespace reader {

// Every reader, in the order people are offered them.
std::span<const ReaderKind> ReaderKinds();
// "memcarduino", "ps1cardlink", "dexdrive", in any case.
std::optional<ReaderKind> ReaderKindNamed(std::string_view name);
// The name ReaderKindNamed takes.
std::string_view CommandName(ReaderKind kind);
// The speed each reader's serial link runs at (MemCARDuino's older firmware is found by
// identify()).
BaudRate BaudRateOf(ReaderKind kind);
// The card slots a reader reaches: a PS1CardLink both of its console's, the others their one.
int SlotCount(ReaderKind kind);
// Whether a reader is reached over TCP as well as through a serial port: a PS1CardLink can be,
// the others are serial devices.
bool TakesTcp(ReaderKind kind);
// Whether `kind` is reached at `address`: a PS1CardLink over TCP as well, the others through a
// serial port alone.
bool Reaches(ReaderKind kind, const PortAddress& address);

// A driver for `kind` over a link opened elsewhere. `slot` (1 or 2) matters to PS1CardLink only.
std::unique_ptr<Driver> MakeDriver(ReaderKind kind, Link& link, const Timing& timing,
                                   std::optional<int> slot = std::nullopt);

struct ReaderSettings {
    ReaderKind kind = ReaderKind::MemCardDuino;
    PortAddress port;
    // PS1CardLink: the console's slot, 1 or 2; nothing keeps the one chosen on its screen.
    std::optional<int> slot;
    Timing timing{};
};

// An open port and the identified reader on it; closes the port when it goes.
class Connection {
  public:
    // Opens the port, wakes the reader and checks that it is the one named. Takes up to about
    // 7 s with a MemCARDuino that does not answer; `stop` ends it sooner with Cancelled.
    static Result<Connection> Open(const ReaderSettings& settings, std::stop_token stop = {});

    Driver& driver() { return *m_driver; }
    const ReaderInfo& info() const { return m_info; }

  private:
    Connection(std::unique_ptr<Link> link, std::unique_ptr<Driver> driver, ReaderInfo info);

    std::unique_ptr<Link> m_link;
    std::unique_ptr<Driver> m_driver;  // uses m_link, so goes first
    ReaderInfo m_info;
};

}  // namespace reader
