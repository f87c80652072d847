/*
 * Keeps one table of reader kinds and answers every per-kind query from it: the command name, baud
 * rate, slot count and whether the kind takes TCP. Connection::Open opens the port, builds the
 * kind's driver over that link and has the driver identify the reader before a Connection exists.
 */
#include "reader/reader.h"

#include <algorithm>
#include <array>

#include "core/output_name.h"
#include "reader/dexdrive_driver.h"
#include "reader/memcarduino_driver.h"

namespace reader {

namespace {

struct KindRow {
    ReaderKind kind;
    std::string_view name;
    BaudRate rate;
    int slots;
    bool tcp;
};

constexpr std::array<KindRow, 3> kKinds{{
    {ReaderKind::MemCardDuino, "memcarduino", BaudRate::Baud115200, 1, false},
    {ReaderKind::Ps1CardLink, "ps1cardlink", BaudRate::Baud115200, 2, true},
    {ReaderKind::DexDrive, "dexdrive", BaudRate::Baud38400, 1, false},
}};

// This array is built at compile time from the table, so ReaderKinds offers the kinds in table
// order.
constexpr std::array<ReaderKind, kKinds.size()> kKindOrder = [] {
    std::array<ReaderKind, kKinds.size()> kinds{};
    std::transform(kKinds.begin(), kKinds.end(), kinds.begin(),
                   [](const KindRow& row) { return row.kind; });
    return kinds;
}();

// Every ReaderKind value has a row in kKinds, so the search always finds one.
const KindRow& RowOf(ReaderKind kind) {
    return *std::find_if(kKinds.begin(), kKinds.end(),
                         [kind](const KindRow& row) { return row.kind == kind; });
}

}  // namespace

std::span<const ReaderKind> ReaderKinds() {
    return kKindOrder;
}

std::optional<ReaderKind> ReaderKindNamed(std::string_view name) {
    for (const KindRow& row : kKinds) {
        if (core::SameIgnoringCase(row.name, name)) {
            return row.kind;
        }
    }
    return std::nullopt;
}

std::string_view CommandName(ReaderKind kind) {
    return RowOf(kind).name;
}

BaudRate BaudRateOf(ReaderKind kind) {
    return RowOf(kind).rate;
}

int SlotCount(ReaderKind kind) {
    return RowOf(kind).slots;
}

bool TakesTcp(ReaderKind kind) {
    return RowOf(kind).tcp;
}

// Only a TCP address can fail this check, since every kind is reached through a serial port.
bool Reaches(ReaderKind kind, const PortAddress& address) {
    return TakesTcp(kind) || !std::holds_alternative<TcpAddress>(address);
}

std::unique_ptr<Driver> MakeDriver(ReaderKind kind, Link& link, const Timing& timing,
                                   std::optional<int> slot) {
    // MemCARDuino and PS1CardLink share one driver, which is told the kind and the slot; the
    // DexDrive driver takes no slot.
    if (kind == ReaderKind::DexDrive) {
        return std::make_unique<DexDriveDriver>(link, timing);
    }
    return std::make_unique<MemCardDuinoDriver>(link, kind, timing, slot);
}

Connection::Connection(std::unique_ptr<Link> link, std::unique_ptr<Driver> driver, ReaderInfo info)
    : m_link(std::move(link)), m_driver(std::move(driver)), m_info(std::move(info)) {}

Result<Connection> Connection::Open(const ReaderSettings& settings, std::stop_token stop) {
    Result<std::unique_ptr<Link>> link =
        OpenPort(settings.port, BaudRateOf(settings.kind), settings.timing.connectTimeout);
    if (!link) {
        return link.error();
    }
    // The driver keeps a reference to the Link object itself. Moving the unique_ptr into the
    // Connection later leaves that object in place, so the reference still holds.
    std::unique_ptr<Driver> driver =
        MakeDriver(settings.kind, *link.value(), settings.timing, settings.slot);
    Result<ReaderInfo> info = driver->identify(stop);
    if (!info) {
        return info.error();
    }
    return Connection(std::move(link.value()), std::move(driver), std::move(info.value()));
}

}  // namespace reader
