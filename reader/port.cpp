/*
 * Reads a port as a person writes it, opens it, and lists the serial ports there are. ParsePort
 * gives a serial or TCP PortAddress, and OpenPort hands it to the matching native opener.
 * ListSerialPorts sorts the native list so that numbered names run by value.
 */
#include "reader/port.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "reader/native_link.h"

namespace reader {

namespace {

constexpr std::string_view kTcpScheme = "tcp:";
constexpr unsigned kMaxTcpPort = 65535;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Runs of digits compare by value, the rest by bytes.
bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && IsDigit(a[i])) {
                ++i;
            }
            while (j < b.size() && IsDigit(b[j])) {
                ++j;
            }
            std::string_view numberA = a.substr(startA, i - startA);
            std::string_view numberB = b.substr(startB, j - startB);
            // Leading zeros are dropped so runs compare by value: the longer run is the larger
            // number, and runs of equal length compare digit by digit. An all-zero run becomes
            // empty because npos is clamped to the size. "COM02" and "COM2" tie on the run, and
            // the comparison goes on after it.
            numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (numberA != numberB) {
                return numberA < numberB;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter one is less, and equal names give false.
    return a.size() - i < b.size() - j;
}

std::optional<PortAddress> ParseTcp(std::string_view rest) {
    // The last colon splits host from port, so an IPv6 host keeps its own colons: "[::1]:80" gives
    // host "::1" and port "80".
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    // The port counts only if every character parsed as a digit and the value fits. The digits are
    // kept as given, so "0080" stays "0080".
    const bool wholeNumber = !port.empty() && error == std::errc{} &&
                             end == port.data() + port.size() && IsDigit(port.front());
    if (host.empty() || !wholeNumber || number == 0 || number > kMaxTcpPort) {
        return std::nullopt;
    }
    return TcpAddress{std::string(host), std::string(port)};
}

}  // namespace

std::optional<PortAddress> ParsePort(std::string_view text) {
    if (text.starts_with(kTcpScheme)) {
        return ParseTcp(text.substr(kTcpScheme.size()));
    }
    // Only the serial branch checks for empty text; it also refuses a name with an embedded NUL.
    if (text.empty() || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return SerialPortName{std::string(text)};
}

Result<std::unique_ptr<Link>> OpenPort(const PortAddress& address, BaudRate rate,
                                       std::chrono::milliseconds connectTimeout) {
    // `rate` matters only to a serial port, and `connectTimeout` only to TCP.
    if (const auto* tcp = std::get_if<TcpAddress>(&address)) {
        return native::ConnectTcp(tcp->host, tcp->port, connectTimeout);
    }
    return native::OpenSerialPort(std::get<SerialPortName>(address).name, rate);
}

std::vector<std::string> ListSerialPorts() {
    std::vector<std::string> ports = native::SerialPorts();
    std::sort(ports.begin(), ports.end(), NaturalLess);
    return ports;
}

}  // namespace reader
