/*
 * Implements the POSIX links: serial ports through termios and TCP through BSD sockets, both
 * wrapped as one DescriptorLink over a non-blocking file descriptor. The link's Kind decides
 * whether it calls send or write, tcflush or a recv drain, and whether modem lines and baud rate
 * apply. Every wait goes through WaitFor, which polls with the time left to a caller's deadline.
 * When time runs out, a read returns a count of 0 and a write returns an error, so neither blocks
 * past the deadline. Descriptor owns each fd until it is handed on, so every early failure closes
 * it. OpenSerialPort configures the port before wrapping it, then sets the rate and empties the
 * input through the link; ConnectTcp tries each resolved address in turn against one shared
 * deadline.
 */
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "reader/native_link.h"

namespace reader::native {

namespace {

// The kernel's own "no such ioctl", which some USB serial drivers pass up for the modem lines.
constexpr int kNoIoctlCommand = 515;

#ifdef MSG_NOSIGNAL
// A peer that has gone must give an error, not end the program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// The default error is read from errno when Failed is called, so each caller calls it right after
// the failing system call, before anything else can overwrite errno.
LinkFailed Failed(LinkStep step, std::error_code error = LastError()) {
    return {step, error};
}

// The wait until `deadline` in whole milliseconds, rounded up so that a wait never ends early.
int MillisecondsUntil(Clock::time_point deadline) {
    // Example: 1.2 ms left gives 2; a deadline already past gives 0, so poll checks once and
    // returns. The clamp keeps a negative value away from poll, which would take it as waiting
    // forever, and keeps long waits within int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, INT_MAX));
}

// Owns one file descriptor and closes it when destroyed; release hands it on and leaves -1 so the
// destructor does nothing. Copying is deleted so one descriptor is never closed twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

// Waits until `fd` is ready for `events` or `deadline` has passed: the events that came, 0 for
// none in time.
Result<short> WaitFor(int fd, short events, Clock::time_point deadline, LinkStep step) {
    // After a signal, poll is restarted with only the time still left to the same deadline, so
    // interruptions never lengthen the whole wait.
    while (true) {
        pollfd entry{fd, events, 0};
        const int n = ::poll(&entry, 1, MillisecondsUntil(deadline));
        if (n > 0) {
            // revents may hold POLLHUP or POLLERR without the asked-for event; these are passed up
            // so readSome can tell a hung-up line from data.
            return entry.revents;
        }
        if (n == 0) {
            return short{0};
        }
        if (errno != EINTR) {
            return Failed(step);
        }
    }
}

// A serial port or a socket, both file descriptors in non-blocking mode.
class DescriptorLink final : public Link {
  public:
    enum class Kind { Serial, Socket };
    // Takes ownership of fd, which must already be non-blocking for the poll-then-retry loops
    // below to work.
    DescriptorLink(int fd, Kind kind) : m_fd(fd), m_kind(kind) {}

    Result<> write(ByteView bytes, Clock::time_point deadline) override {
        while (!bytes.empty()) {
            // send with kSendFlags keeps a closed peer from raising SIGPIPE; a serial port takes
            // plain write.
            const ssize_t n = m_kind == Kind::Socket
                                  ? ::send(m_fd.get(), bytes.data(), bytes.size(), kSendFlags)
                                  : ::write(m_fd.get(), bytes.data(), bytes.size());
            if (n > 0) {
                // A partial write only shortens the span; the loop goes on until every byte has
                // gone or the deadline passes.
                bytes = bytes.subspan(static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // EAGAIN, EWOULDBLOCK and a zero-byte write all fall through to wait for room to send.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                return Failed(LinkStep::Write);
            }
            Result<short> ready = WaitFor(m_fd.get(), POLLOUT, deadline, LinkStep::Write);
            if (!ready) {
                return ready.error();
            }
            if (ready.value() == 0) {
                return Failed(LinkStep::Write, std::make_error_code(std::errc::timed_out));
            }
        }
        return Ok{};
    }

    Result<std::size_t> readSome(std::span<std::uint8_t> into,
                                 Clock::time_point deadline) override {
        while (!into.empty()) {
            Result<short> ready = WaitFor(m_fd.get(), POLLIN, deadline, LinkStep::Read);
            if (!ready) {
                return ready.error();
            }
            if (ready.value() == 0) {
                return std::size_t{0};
            }
            const ssize_t n = ::read(m_fd.get(), into.data(), into.size());
            if (n > 0) {
                return static_cast<std::size_t>(n);
            }
            // Any error but EINTR, EAGAIN and EWOULDBLOCK fails; those three loop back to poll
            // again until the deadline.
            if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                return Failed(LinkStep::Read);
            }
            // A socket reads nothing once the peer has closed; a port, once it has hung up.
            const bool gone =
                n == 0 && (m_kind == Kind::Socket || (ready.value() & (POLLHUP | POLLERR)) != 0);
            // A zero read from a port that has not hung up is not an end: the loop polls again.
            if (gone) {
                return Failed(LinkStep::Read, std::make_error_code(m_kind == Kind::Socket
                                                                       ? std::errc::connection_reset
                                                                       : std::errc::io_error));
            }
        }
        // Reached only with an empty span: nothing was asked for, so nothing is read or waited
        // for.
        return std::size_t{0};
    }

    Result<> discardInput() override {
        if (m_kind == Kind::Serial) {
            // TCIFLUSH drops bytes the port has received but nobody has read yet.
            if (::tcflush(m_fd.get(), TCIFLUSH) != 0) {
                return Failed(LinkStep::Read);
            }
            return Ok{};
        }
        constexpr std::size_t kChunk = 512;
        std::uint8_t scrap[kChunk];
        // A socket has no flush: buffered bytes are read and thrown away until recv returns 0 or
        // an error, which with MSG_DONTWAIT includes nothing being left. Errors here are not
        // reported.
        while (::recv(m_fd.get(), scrap, kChunk, MSG_DONTWAIT) > 0) {
        }
        return Ok{};
    }

    Result<> setLines(bool raised) override {
        // A socket has no modem lines, so raising or lowering them succeeds without doing
        // anything.
        if (m_kind == Kind::Socket) {
            return Ok{};
        }
        int lines = TIOCM_DTR | TIOCM_RTS;
        // TIOCMBIS raises the lines named in the mask and TIOCMBIC lowers them, leaving the other
        // lines as they were.
        if (::ioctl(m_fd.get(), raised ? TIOCMBIS : TIOCMBIC, &lines) == 0) {
            return Ok{};
        }
        // Drivers without modem-line support answer with one of these; that is taken as success so
        // such adapters still open and work.
        if (errno == ENOTTY || errno == EINVAL || errno == kNoIoctlCommand) {
            return Ok{};
        }
        return Failed(LinkStep::Configure);
    }

    bool hasBaudRate() const override { return m_kind == Kind::Serial; }

    Result<> setBaudRate(BaudRate rate) override {
        termios settings{};
        // A socket gets the same NotASerialPort error as a descriptor that tcgetattr refuses.
        if (m_kind != Kind::Serial || ::tcgetattr(m_fd.get(), &settings) != 0) {
            return Failed(LinkStep::Configure, MakeErrorCode(PortErrc::NotASerialPort));
        }
        // Any rate other than Baud38400 becomes B115200; both directions get the same speed.
        const speed_t speed = rate == BaudRate::Baud38400 ? B38400 : B115200;
        if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0 ||
            ::tcsetattr(m_fd.get(), TCSANOW, &settings) != 0) {
            return Failed(LinkStep::Configure);
        }
        return Ok{};
    }

  private:
    Descriptor m_fd;
    Kind m_kind;
};

class ResolverCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "getaddrinfo"; }
    // gai_strerror turns a getaddrinfo code into its text; these codes are not errno values, hence
    // their own category.
    std::string message(int code) const override { return ::gai_strerror(code); }
};

std::error_code ResolverError(int code) {
    static const ResolverCategory category;
    // EAI_SYSTEM means the real cause is in errno, so that is reported instead.
    if (code == EAI_SYSTEM) {
        return LastError();
    }
    return {code, category};
}

bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    // F_SETFD replaces the descriptor flags with FD_CLOEXEC, so the socket is not passed to child
    // processes. Any failed step gives false and leaves errno for the caller's error.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

// Connects one socket to `address`, within `deadline`.
Result<int> ConnectOne(const addrinfo& address, Clock::time_point deadline) {
    Descriptor socket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (socket.get() < 0 || !MakeNonBlocking(socket.get())) {
        return Failed(LinkStep::Connect);
    }
    // A non-blocking connect usually returns EINPROGRESS; EINTR also leaves the attempt running,
    // so both go on to wait for the socket to become writable.
    if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            return Failed(LinkStep::Connect);
        }
        Result<short> ready = WaitFor(socket.get(), POLLOUT, deadline, LinkStep::Connect);
        if (!ready) {
            return ready.error();
        }
        if (ready.value() == 0) {
            return Failed(LinkStep::Connect, std::make_error_code(std::errc::timed_out));
        }
        int error = 0;
        socklen_t length = sizeof error;
        // Writability only says the attempt has ended: SO_ERROR tells whether it succeeded, 0
        // meaning connected.
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return Failed(LinkStep::Connect);
        }
        if (error != 0) {
            return Failed(LinkStep::Connect, {error, std::generic_category()});
        }
    }
    // Every command is a few bytes that wait for their reply: none may wait for more to send.
    const int on = 1;
    ::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
#ifdef SO_NOSIGPIPE
    ::setsockopt(socket.get(), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    // Ownership passes to the caller; every failure above closes the socket through Descriptor.
    return socket.release();
}

// A UART that the kernel found no chip behind says so with type 0 (PORT_UNKNOWN): Linux makes
// ttyS0-ttyS31 whether or not they exist. Elsewhere every such name is kept.
bool HasUart(const std::string& name) {
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int value = 0;
    // A missing file or one that does not hold a number keeps the name; only a readable 0 drops
    // it. Example: a type of 4 keeps ttyS0, a type of 0 drops it.
    return !(type >> value) || value != 0;
}

}  // namespace

Result<std::unique_ptr<Link>> OpenSerialPort(const std::string& name, BaudRate rate) {
    // O_NONBLOCK keeps open from waiting on the modem lines and makes reads and writes go through
    // poll; O_NOCTTY keeps the port from becoming the controlling terminal.
    Descriptor fd(::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return Failed(LinkStep::Open);
    }
    struct stat status {};
    termios settings{};
    // tcgetattr works only on a terminal device, so character devices that are not ttys are
    // refused along with plain files.
    if (::fstat(fd.get(), &status) != 0 || !S_ISCHR(status.st_mode) ||
        ::tcgetattr(fd.get(), &settings) != 0) {
        return Failed(LinkStep::Open, MakeErrorCode(PortErrc::NotASerialPort));
    }
    // No other program may talk to the reader in the middle of an exchange; best effort.
    ::ioctl(fd.get(), TIOCEXCL);
    ::cfmakeraw(&settings);
    // Beyond cfmakeraw: eight data bits, one stop bit, no parity, no hardware flow control; CLOCAL
    // ignores the carrier line and CREAD enables receiving.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    // No software flow control, so bytes equal to XON or XOFF pass as data instead of pausing the
    // line.
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // Reads return at once with what there is; poll() does the waiting.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd.get(), TCSANOW, &settings) != 0) {
        return Failed(LinkStep::Configure);
    }
    // The fd moves into the link first, so any failure from here on closes it when link is
    // destroyed.
    auto link = std::make_unique<DescriptorLink>(fd.release(), DescriptorLink::Kind::Serial);
    if (Result<> set = link->setBaudRate(rate); !set) {
        return set.error();
    }
    // Bytes that arrived before the port was set up are dropped, so the first reply read belongs
    // to the first command sent.
    if (Result<> flushed = link->discardInput(); !flushed) {
        return flushed.error();
    }
    return std::unique_ptr<Link>(std::move(link));
}

Result<std::unique_ptr<Link>> ConnectTcp(const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout) {
    // One deadline for every connection attempt: each address tried gets only what earlier
    // attempts left.
    const Clock::time_point deadline = Clock::now() + timeout;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0) {
        return Failed(LinkStep::Resolve, ResolverError(error));
    }
    // Frees the address list on every return below.
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // Returned only if the list holds no address; otherwise last holds the failure of the final
    // address tried.
    LinkFailed last{LinkStep::Resolve, std::make_error_code(std::errc::address_not_available)};
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        Result<int> connected = ConnectOne(*address, deadline);
        if (connected) {
            return std::unique_ptr<Link>(
                std::make_unique<DescriptorLink>(connected.value(), DescriptorLink::Kind::Socket));
        }
        // ConnectOne fails only with a LinkFailed, from Failed or from WaitFor, so std::get finds
        // it.
        last = std::get<LinkFailed>(connected.error());
    }
    return last;
}

std::vector<std::string> SerialPorts() {
    // Only names starting with these prefixes are listed.
    constexpr std::string_view kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<std::string> ports;
    std::error_code error;
    // With the error_code form, a /dev that cannot be opened gives no entries and the list comes
    // back empty.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        const auto matches = [&](std::string_view prefix) {
            // The name must be longer than the prefix: "ttyS" itself is skipped, "ttyS0" is kept.
            return name.size() > prefix.size() && name.starts_with(prefix);
        };
        if (std::none_of(std::begin(kPrefixes), std::end(kPrefixes), matches)) {
            continue;
        }
        if (name.starts_with("ttyS") && !HasUart(name)) {
            continue;
        }
        // The full path, such as /dev/ttyUSB0, is what OpenSerialPort opens.
        ports.push_back(entry.path().string());
    }
    return ports;
}

}  // namespace reader::native
