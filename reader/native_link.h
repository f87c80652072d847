#pragma once

// The links the system provides, one implementation per platform: termios and BSD sockets on
// POSIX (native_link_posix.cpp), the Windows serial API and Winsock on Windows
// (native_link_windows.cpp). Everything platform-specific in the reader layer lives behind these.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "reader/link.h"

namespace reader::native {

// Opens a serial port raw, 8N1, without flow control, at `rate`; DTR and RTS are left raised, as
// POSIX systems raise them on opening. Only a serial device is taken: a plain file or any other
// device is refused before a byte is written to it. `name` is UTF-8: "/dev/ttyUSB0"; "COM3" or
// "\\.\COM3" on Windows.
Result<std::unique_ptr<Link>> OpenSerialPort(const std::string& name, BaudRate rate);

// Connects to `host`:`port` within `timeout`.
Result<std::unique_ptr<Link>> ConnectTcp(const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout);

// The serial ports the system knows, by the names OpenSerialPort takes, in no particular order.
std::vector<std::string> SerialPorts();

}  // namespace reader::native
