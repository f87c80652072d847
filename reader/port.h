#pragma once

// Where a reader is: a serial port, or for PS1CardLink a TCP address, written as people give it
// on a command line or in a dialog.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reader/link.h"

namespace reader {

struct SerialPortName {
    std::string name;  // "/dev/ttyUSB0", "COM3"

    friend bool operator==(const SerialPortName&, const SerialPortName&) = default;
};

struct TcpAddress {
    std::string host;  // a name or an address, IPv6 without its brackets
    std::string port;  // 1-65535, in digits

    friend bool operator==(const TcpAddress&, const TcpAddress&) = default;
};

using PortAddress = std::variant<SerialPortName, TcpAddress>;

// "tcp:HOST:PORT" (HOST may be "[IPv6]") or the name of a serial device. Nothing for an empty
// text, or a "tcp:" one without a host or a port number 1-65535.
std::optional<PortAddress> ParsePort(std::string_view text);

// Opens the serial port at `rate`, or connects within `connectTimeout`.
Result<std::unique_ptr<Link>> OpenPort(const PortAddress& address, BaudRate rate,
                                       std::chrono::milliseconds connectTimeout);

// The serial ports there are, for a person to choose from: USB bridges (ttyUSB), USB modems and
// native-USB boards (ttyACM) and real UARTs (ttyS) on Linux; the COM ports on Windows. Ordered
// by name, numbers by value: COM2 before COM10.
std::vector<std::string> ListSerialPorts();

}  // namespace reader
