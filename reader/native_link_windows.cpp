// winsock2.h before windows.h, which would otherwise bring the old winsock.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string_view>

#include "reader/native_link.h"

namespace reader::native {

namespace {

// GetLastError must be read right after the failing call; system_category gives its Windows
// message.
std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Winsock keeps its own error, read with WSAGetLastError rather than GetLastError.
std::error_code LastSocketError() {
    return {WSAGetLastError(), std::system_category()};
}

// There is no default error: each caller chooses between the system and the socket error.
LinkFailed Failed(LinkStep step, std::error_code error) {
    return {step, error};
}

// The wait until `deadline` in whole milliseconds, rounded up so that a wait never ends early.
DWORD MillisecondsUntil(Clock::time_point deadline) {
    // Example: 1.2 ms left gives 2, a deadline already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // MAXDWORD means "no limit" to the serial API: one less at most.
    return static_cast<DWORD>(
        std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, MAXDWORD - 1));
}

std::wstring Wide(std::string_view text) {
    // The first call measures the UTF-16 length, the second fills a string of that size. A length
    // of 0 or less, from empty or unconvertible text, gives an empty string.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Utf8(std::wstring_view text) {
    // Same two passes as Wide, from UTF-16 back to UTF-8, for the names SerialPorts hands out.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

// Owns a port handle and closes it in the destructor; copying is deleted so it is closed once. The
// handle is not overlapped, so each read and write sets its time-outs from the caller's deadline
// first.
class SerialLink final : public Link {
  public:
    explicit SerialLink(HANDLE handle) : m_handle(handle) {}
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;
    ~SerialLink() override { CloseHandle(m_handle); }

    Result<> write(ByteView bytes, Clock::time_point deadline) override {
        while (!bytes.empty()) {
            COMMTIMEOUTS timeouts{};
            // At least 1 ms: with both write total values 0 the serial API uses no total time-out,
            // so a deadline already past would block instead of ending.
            timeouts.WriteTotalTimeoutConstant = std::max<DWORD>(MillisecondsUntil(deadline), 1);
            if (!SetCommTimeouts(m_handle, &timeouts)) {
                return Failed(LinkStep::Configure, LastError());
            }
            DWORD written = 0;
            // Each pass sends at most INT_MAX bytes; the loop sends the rest.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
            if (!WriteFile(m_handle, bytes.data(), chunk, &written, nullptr)) {
                return Failed(LinkStep::Write, LastError());
            }
            // No byte went before the time-out; a partial write loops with the time still left.
            if (written == 0) {
                return Failed(LinkStep::Write, std::make_error_code(std::errc::timed_out));
            }
            bytes = bytes.subspan(written);
        }
        return Ok{};
    }

    Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                 Clock::time_point deadline) override {
        // These three together: return at once with what has come, else with the first bytes
        // to come, else with nothing at the constant. A constant of 0 returns at once.
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = MillisecondsUntil(deadline);
        // The MAXDWORD pair with a positive constant waits for the first bytes; with the constant
        // at 0 the multiplier must be 0 too for the return-at-once case.
        if (timeouts.ReadTotalTimeoutConstant == 0) {
            timeouts.ReadTotalTimeoutMultiplier = 0;
        }
        if (!SetCommTimeouts(m_handle, &timeouts)) {
            return Failed(LinkStep::Configure, LastError());
        }
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), INT_MAX));
        // A time-out is not an error: ReadFile succeeds with got possibly 0, returned as nothing
        // read.
        if (!ReadFile(m_handle, into.data(), wanted, &got, nullptr)) {
            return Failed(LinkStep::Read, LastError());
        }
        return static_cast<std::size_t>(got);
    }

    Result<> discardInput() override {
        // PURGE_RXCLEAR empties the driver's input buffer of bytes not yet read.
        if (!PurgeComm(m_handle, PURGE_RXCLEAR)) {
            return Failed(LinkStep::Read, LastError());
        }
        return Ok{};
    }

    Result<> setLines(bool raised) override {
        // Some USB bridges' drivers refuse these: that is no reason to stop.
        EscapeCommFunction(m_handle, raised ? SETDTR : CLRDTR);
        EscapeCommFunction(m_handle, raised ? SETRTS : CLRRTS);
        return Ok{};
    }

    bool hasBaudRate() const override { return true; }

    Result<> setBaudRate(BaudRate rate) override {
        // The current state is read first so only the rate changes; DCBlength must be set before
        // GetCommState.
        DCB settings{};
        settings.DCBlength = sizeof settings;
        if (!GetCommState(m_handle, &settings)) {
            return Failed(LinkStep::Configure, LastError());
        }
        settings.BaudRate = static_cast<DWORD>(rate);
        if (!SetCommState(m_handle, &settings)) {
            return Failed(LinkStep::Configure, LastError());
        }
        return Ok{};
    }

  private:
    HANDLE m_handle;
};

// Winsock is started once, the first time a connection is made, and stays until the program ends.
bool StartWinsock() {
    // A function-local static is initialised once, even across threads; a failure is kept and
    // never retried, so every later call returns false too.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Waits until `socket` can be read (or written) or `deadline` has passed: false on time out.
Result<bool> WaitFor(SOCKET socket, bool forWriting, Clock::time_point deadline, LinkStep step) {
    // The socket goes in both the ready set and the failed set: a failed non-blocking connect
    // shows in the failed set, and that also counts as ready, leaving ConnectOne to read SO_ERROR.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(socket, &ready);
    FD_SET(socket, &failed);
    const DWORD wait = MillisecondsUntil(deadline);
    // Example: 2500 ms becomes 2 s and 500000 microseconds.
    timeval timeout{static_cast<long>(wait / 1000), static_cast<long>(wait % 1000) * 1000};
    // Winsock ignores select's first argument; forWriting picks whether the ready set is watched
    // for writing or for reading.
    const int n =
        select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &timeout);
    if (n == SOCKET_ERROR) {
        return Failed(step, LastSocketError());
    }
    // n counts ready sockets across all sets, so only 0 means the time ran out.
    return n > 0;
}

class SocketLink final : public Link {
  public:
    // The socket must already be non-blocking, as ConnectOne leaves it; closesocket runs once, in
    // the destructor.
    explicit SocketLink(SOCKET socket) : m_socket(socket) {}
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;
    ~SocketLink() override { closesocket(m_socket); }

    Result<> write(ByteView bytes, Clock::time_point deadline) override {
        while (!bytes.empty()) {
            const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
            const int n = send(m_socket, reinterpret_cast<const char*>(bytes.data()), chunk, 0);
            if (n > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(n));
                continue;
            }
            // Only WSAEWOULDBLOCK, a full send buffer, waits for room until the deadline; any
            // other error fails.
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                return Failed(LinkStep::Write, LastSocketError());
            }
            Result<bool> ready = WaitFor(m_socket, true, deadline, LinkStep::Write);
            if (!ready) {
                return ready.error();
            }
            if (!ready.value()) {
                return Failed(LinkStep::Write, std::make_error_code(std::errc::timed_out));
            }
        }
        return Ok{};
    }

    Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                 Clock::time_point deadline) override {
        // One wait and one recv: whatever has come is returned, and a time-out returns 0.
        Result<bool> ready = WaitFor(m_socket, false, deadline, LinkStep::Read);
        if (!ready) {
            return ready.error();
        }
        if (!ready.value()) {
            return std::size_t{0};
        }
        const int wanted = static_cast<int>(std::min<std::size_t>(into.size(), INT_MAX));
        const int n = recv(m_socket, reinterpret_cast<char*>(into.data()), wanted, 0);
        if (n > 0) {
            return static_cast<std::size_t>(n);
        }
        // recv returning 0 means the peer closed the connection.
        if (n == 0) {
            return Failed(LinkStep::Read, std::make_error_code(std::errc::connection_reset));
        }
        // select said readable but nothing could be taken; treated as nothing read, not as an
        // error.
        if (WSAGetLastError() == WSAEWOULDBLOCK) {
            return std::size_t{0};
        }
        return Failed(LinkStep::Read, LastSocketError());
    }

    Result<> discardInput() override {
        constexpr int kChunk = 512;
        char scrap[kChunk];
        // The socket is non-blocking, so recv ends with WSAEWOULDBLOCK once the buffered bytes are
        // gone, or with 0 if the peer closed; errors are not reported.
        while (recv(m_socket, scrap, kChunk, 0) > 0) {
        }
        return Ok{};
    }

    // A socket has no modem lines or baud rate: raising or lowering lines does nothing, and
    // setting a rate fails with NotASerialPort.
    Result<> setLines(bool) override { return Ok{}; }
    bool hasBaudRate() const override { return false; }
    Result<> setBaudRate(BaudRate) override {
        return Failed(LinkStep::Configure, MakeErrorCode(PortErrc::NotASerialPort));
    }

  private:
    SOCKET m_socket;
};

Result<SOCKET> ConnectOne(const ADDRINFOW& address, Clock::time_point deadline) {
    // Not wrapped in an owner: the fail lambda closes s before each failure, and on success the
    // caller takes it.
    SOCKET s = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) {
        return Failed(LinkStep::Connect, LastSocketError());
    }
    const auto fail = [s](std::error_code error) {
        closesocket(s);
        return Failed(LinkStep::Connect, error);
    };
    u_long nonBlocking = 1;
    // FIONBIO makes connect return at once so the wait keeps to the deadline; the socket stays
    // non-blocking for SocketLink.
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        return fail(LastSocketError());
    }
    if (connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        // A non-blocking connect in progress reports WSAEWOULDBLOCK; any other error means it has
        // already failed.
        if (WSAGetLastError() != WSAEWOULDBLOCK) {
            return fail(LastSocketError());
        }
        Result<bool> ready = WaitFor(s, true, deadline, LinkStep::Connect);
        if (!ready) {
            // WaitFor's error is unwrapped so the socket can be closed and the error reported
            // under the Connect step.
            return fail(std::get<LinkFailed>(ready.error()).error);
        }
        if (!ready.value()) {
            return fail(std::make_error_code(std::errc::timed_out));
        }
        int error = 0;
        int length = sizeof error;
        // The wait ends on success and on failure alike; SO_ERROR tells which, 0 meaning
        // connected.
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
            return fail(LastSocketError());
        }
        if (error != 0) {
            return fail({error, std::system_category()});
        }
    }
    // Every command is a few bytes that wait for their reply: none may wait for more to send.
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Ownership passes to the caller, which wraps it in a SocketLink.
    return s;
}

}  // namespace

Result<std::unique_ptr<Link>> OpenSerialPort(const std::string& name, BaudRate rate) {
    // "COM10" and above open only through the device namespace; "COM3" opens either way.
    constexpr std::string_view kDeviceNamespace = "\\\\.\\";
    // Example: "COM3" becomes "\\.\COM3"; a name that already starts with the prefix is kept as
    // given.
    const std::wstring path =
        Wide(name.starts_with(kDeviceNamespace) ? name : std::string(kDeviceNamespace) + name);
    // Share mode 0 opens the port exclusively, so no other program can open it while this link
    // holds it.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return Failed(LinkStep::Open, LastError());
    }
    // Wrapped at once so every failure below closes the handle.
    auto link = std::make_unique<SerialLink>(handle);
    DCB settings{};
    settings.DCBlength = sizeof settings;
    // FILE_TYPE_CHAR and a readable DCB refuse plain files and devices that are not serial ports.
    if (GetFileType(handle) != FILE_TYPE_CHAR || !GetCommState(handle, &settings)) {
        return Failed(LinkStep::Open, MakeErrorCode(PortErrc::NotASerialPort));
    }
    settings.BaudRate = static_cast<DWORD>(rate);
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fParity = FALSE;
    settings.fOutxCtsFlow = FALSE;
    settings.fOutxDsrFlow = FALSE;
    // DTR and RTS are raised and left for setLines to change; all flow control, software and
    // hardware, is off.
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    settings.fDsrSensitivity = FALSE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fErrorChar = FALSE;
    settings.fNull = FALSE;
    settings.fRtsControl = RTS_CONTROL_ENABLE;
    // With abort-on-error off, a line error does not make later reads and writes fail until it is
    // cleared.
    settings.fAbortOnError = FALSE;
    if (!SetCommState(handle, &settings)) {
        return Failed(LinkStep::Configure, LastError());
    }
    // Drops bytes that came before the port was configured, so the first reply read answers the
    // first command.
    if (Result<> flushed = link->discardInput(); !flushed) {
        return flushed.error();
    }
    return std::unique_ptr<Link>(std::move(link));
}

Result<std::unique_ptr<Link>> ConnectTcp(const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout) {
    // One deadline shared by every address tried; each gets only what earlier attempts left.
    const Clock::time_point deadline = Clock::now() + timeout;
    if (!StartWinsock()) {
        return Failed(LinkStep::Connect, LastSocketError());
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    if (const int error = GetAddrInfoW(Wide(host).c_str(), Wide(port).c_str(), &hints, &found);
        error != 0) {
        // GetAddrInfoW returns its error code directly, so it is wrapped as it comes.
        return Failed(LinkStep::Resolve, {error, std::system_category()});
    }
    std::unique_ptr<ADDRINFOW, decltype(&FreeAddrInfoW)> addresses(found, &FreeAddrInfoW);
    // Returned only if the list holds no address; otherwise last holds the failure of the final
    // address tried.
    LinkFailed last{LinkStep::Resolve, std::make_error_code(std::errc::address_not_available)};
    for (const ADDRINFOW* address = found; address != nullptr; address = address->ai_next) {
        Result<SOCKET> connected = ConnectOne(*address, deadline);
        if (connected) {
            return std::unique_ptr<Link>(std::make_unique<SocketLink>(connected.value()));
        }
        last = std::get<LinkFailed>(connected.error());
    }
    return last;
}

std::vector<std::string> SerialPorts() {
    std::vector<std::string> ports;
    HKEY key = nullptr;
    // Without this key there are no ports to report, and the list is empty.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return ports;
    }
    // Each value maps a driver's device name to the port's name, "COM3", as REG_SZ.
    constexpr DWORD kMaxName = 256;
    for (DWORD index = 0;; ++index) {
        wchar_t valueName[kMaxName];
        DWORD valueNameLength = kMaxName;
        wchar_t data[kMaxName];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        // Names or data longer than kMaxName fail with ERROR_MORE_DATA and are skipped, as are
        // values that are not REG_SZ.
        const LONG status = RegEnumValueW(key, index, valueName, &valueNameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataBytes);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS || type != REG_SZ) {
            continue;
        }
        // dataBytes counts bytes, so it is divided by the size of wchar_t; trailing nulls are
        // trimmed. Example: "COM3" stored with its null is 10 bytes, 5 characters, trimmed to 4.
        std::wstring_view port(data, dataBytes / sizeof(wchar_t));
        while (!port.empty() && port.back() == L'\0') {
            port.remove_suffix(1);
        }
        if (!port.empty()) {
            ports.push_back(Utf8(port));
        }
    }
    // Reached from the loop only by break, so the key is always closed once it was opened.
    RegCloseKey(key);
    return ports;
}

}  // namespace reader::native
