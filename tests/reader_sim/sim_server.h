#pragma once

// A simulated reader served where the reader layer can open it, on a thread of its own: on a
// pseudo-terminal, as a serial port, or on a TCP port of 127.0.0.1. POSIX only.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "reader_device.h"
#include "virtual_card.h"

namespace readersim {

struct SimSetup {
    SimReader reader = SimReader::MemCardDuino;
    std::vector<std::uint8_t> card;  // kCardBytes, in slot 1
    CardFaults faults;               // of the card in slot 1
    // PS1CardLink: the card in slot 2; nothing leaves that slot empty.
    std::optional<std::vector<std::uint8_t>> secondCard;
    DeviceFaults device;
    // An Arduino restarts whenever the port opens and takes no bytes until it has booted.
    std::chrono::milliseconds bootTime{0};
    // How long each reply takes to come: a slow line, for a test that acts while a card moves.
    std::chrono::milliseconds replyDelay{0};
    // Called on the serving thread when the computer closes the port after the card in slot 1
    // was written to, with the card as it is then.
    std::function<void(const std::vector<std::uint8_t>&)> onClosedAfterWrite;
};

enum class Transport { Pty, Tcp };

class SimServer {
  public:
    // Serves `setup` until destroyed; nothing, with `error` saying why, when the system refuses
    // a pseudo-terminal or a socket.
    static std::unique_ptr<SimServer> Start(SimSetup setup, Transport transport,
                                            std::string& error);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // What the reader layer opens: the pseudo-terminal's path, or "tcp:127.0.0.1:PORT".
    const std::string& port() const { return m_port; }
    // The card in slot 1 as it is now.
    std::vector<std::uint8_t> image() const;

  private:
    SimServer(SimSetup setup, Transport transport);
    bool open(std::string& error);
    void serve();
    void servePty();
    void serveTcp();
    enum class Wait { Ready, TimedOut, Stopped };
    // Waits for `events` on `fd` (none when `fd` is -1) within `timeout` ms, -1 for ever; `got`
    // receives the events that came.
    Wait waitFor(int fd, short events, int timeout, short* got = nullptr);
    void opened();
    void closed();
    // Replies to `bytes`, unless the reader is still booting.
    std::vector<std::uint8_t> take(std::span<const std::uint8_t> bytes);
    void send(int fd, const std::vector<std::uint8_t>& bytes);
    // take() and send() its reply after replyDelay; false when the server stops meanwhile.
    bool answer(int fd, std::span<const std::uint8_t> bytes);

    SimSetup m_setup;
    Transport m_transport;
    mutable std::mutex m_mutex;  // the cards and the device, between the two threads
    VirtualCard m_card;
    std::optional<VirtualCard> m_secondCard;
    std::unique_ptr<ReaderDevice> m_device;
    std::chrono::steady_clock::time_point m_bootedAt{};
    bool m_writtenSinceOpened = false;
    int m_fd = -1;             // the pseudo-terminal's master side, or the listening socket
    int m_wake[2] = {-1, -1};  // a pipe whose write end stops the server
    std::string m_port;
    std::thread m_thread;
};

}  // namespace readersim
