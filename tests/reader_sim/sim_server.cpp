#include "sim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace readersim {

namespace {

using Clock = std::chrono::steady_clock;

// While no one has the pseudo-terminal open its master side reports a hang-up at once, so the
// server looks again after this long instead of waiting on it.
constexpr int kClosedPollMs = 5;
// A computer that stops reading replies loses them after this long.
constexpr int kSendTimeoutMs = 1000;
constexpr std::size_t kChunk = 4096;

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool MakeNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

SimServer::SimServer(SimSetup setup, Transport transport)
    : m_setup(std::move(setup)), m_transport(transport), m_card(m_setup.card, m_setup.faults) {
    if (m_setup.secondCard) {
        m_secondCard.emplace(*m_setup.secondCard);
    }
    m_device =
        MakeDevice(m_setup.reader, m_card, m_secondCard ? &*m_secondCard : nullptr, m_setup.device);
}

std::unique_ptr<SimServer> SimServer::Start(SimSetup setup, Transport transport,
                                            std::string& error) {
    std::unique_ptr<SimServer> server(new SimServer(std::move(setup), transport));
    if (!server->open(error)) {
        return nullptr;
    }
    server->m_thread = std::thread([raw = server.get()] { raw->serve(); });
    return server;
}

bool SimServer::open(std::string& error) {
    if (::pipe(m_wake) != 0) {
        error = SystemError("pipe");
        return false;
    }
    if (m_transport == Transport::Pty) {
        m_fd = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0) {
            error = SystemError("posix_openpt");
            return false;
        }
        const char* name = ::ptsname(m_fd);
        if (name == nullptr) {
            error = SystemError("ptsname");
            return false;
        }
        m_port = name;
        // Raw, so that the terminal neither echoes the replies back as commands nor changes a
        // byte of them; the settings made on the master side are the slave side's.
        termios settings{};
        if (::tcgetattr(m_fd, &settings) != 0) {
            error = SystemError("tcgetattr");
            return false;
        }
        ::cfmakeraw(&settings);
        if (::tcsetattr(m_fd, TCSANOW, &settings) != 0) {
            error = SystemError("tcsetattr");
            return false;
        }
        // Opened and closed once, the slave side reports a hang-up until the computer opens it,
        // which is how the server sees each opening.
        const int slave = ::open(name, O_RDWR | O_NOCTTY);
        if (slave < 0) {
            error = SystemError(name);
            return false;
        }
        ::close(slave);
    } else {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, 1) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            error = SystemError("socket");
            return false;
        }
        m_port = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }
    if (!MakeNonBlocking(m_fd)) {
        error = SystemError("fcntl");
        return false;
    }
    return true;
}

SimServer::~SimServer() {
    if (m_thread.joinable()) {
        const char stop = 0;
        while (::write(m_wake[1], &stop, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (const int fd : {m_fd, m_wake[0], m_wake[1]}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

std::vector<std::uint8_t> SimServer::image() const {
    std::lock_guard lock(m_mutex);
    return m_card.image();
}

SimServer::Wait SimServer::waitFor(int fd, short events, int timeout, short* got) {
    // poll() passes over an entry whose descriptor is negative.
    std::array<pollfd, 2> fds{{{m_wake[0], POLLIN, 0}, {fd, events, 0}}};
    int n = 0;
    do {
        n = ::poll(fds.data(), fds.size(), timeout);
    } while (n < 0 && errno == EINTR);
    if (fds[0].revents != 0) {
        return Wait::Stopped;
    }
    if (got != nullptr) {
        *got = fds[1].revents;
    }
    return n > 0 ? Wait::Ready : Wait::TimedOut;
}

void SimServer::opened() {
    std::lock_guard lock(m_mutex);
    m_bootedAt = Clock::now() + m_setup.bootTime;
    m_writtenSinceOpened = false;
}

void SimServer::closed() {
    std::vector<std::uint8_t> card;
    {
        std::lock_guard lock(m_mutex);
        if (!m_writtenSinceOpened || !m_setup.onClosedAfterWrite) {
            return;
        }
        card = m_card.image();
    }
    m_setup.onClosedAfterWrite(card);
}

std::vector<std::uint8_t> SimServer::take(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    if (Clock::now() < m_bootedAt) {
        return {};
    }
    std::vector<std::uint8_t> reply = m_device->receive(bytes);
    m_writtenSinceOpened = m_card.takeChanged() || m_writtenSinceOpened;
    return reply;
}

void SimServer::send(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR &&
                   (errno != EAGAIN || waitFor(fd, POLLOUT, kSendTimeoutMs) != Wait::Ready)) {
            return;
        }
    }
}

bool SimServer::answer(int fd, std::span<const std::uint8_t> bytes) {
    const std::vector<std::uint8_t> reply = take(bytes);
    if (!reply.empty() && m_setup.replyDelay.count() > 0 &&
        waitFor(-1, 0, static_cast<int>(m_setup.replyDelay.count())) == Wait::Stopped) {
        return false;
    }
    send(fd, reply);
    return true;
}

void SimServer::serve() {
    if (m_transport == Transport::Pty) {
        servePty();
    } else {
        serveTcp();
    }
}

void SimServer::servePty() {
    bool open = false;
    std::array<std::uint8_t, kChunk> buffer{};
    while (true) {
        if (!open) {
            if (waitFor(-1, 0, kClosedPollMs) == Wait::Stopped) {
                return;
            }
            pollfd master{m_fd, POLLIN, 0};
            ::poll(&master, 1, 0);
            if ((master.revents & POLLHUP) == 0) {
                open = true;
                opened();
            }
            continue;
        }
        short events = 0;
        if (waitFor(m_fd, POLLIN, -1, &events) == Wait::Stopped) {
            return;
        }
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n > 0) {
            if (!answer(m_fd, std::span(buffer).first(static_cast<std::size_t>(n)))) {
                return;
            }
        } else if ((events & POLLHUP) != 0 || (n < 0 && errno == EIO)) {
            open = false;
            closed();
        }
    }
}

void SimServer::serveTcp() {
    std::array<std::uint8_t, kChunk> buffer{};
    while (true) {
        if (waitFor(m_fd, POLLIN, -1) == Wait::Stopped) {
            return;
        }
        const int connection = ::accept(m_fd, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        MakeNonBlocking(connection);
        opened();
        while (true) {
            if (waitFor(connection, POLLIN, -1) == Wait::Stopped) {
                ::close(connection);
                return;
            }
            const ssize_t n = ::read(connection, buffer.data(), buffer.size());
            if (n > 0) {
                if (!answer(connection, std::span(buffer).first(static_cast<std::size_t>(n)))) {
                    ::close(connection);
                    return;
                }
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                break;
            }
        }
        ::close(connection);
        closed();
    }
}

}  // namespace readersim
