#pragma once

// A window program's last step is tearing down its connection to the window system. Qt 6.4's
// Wayland client can deadlock there: one of its event threads waits for a read that the other,
// blocked in poll() with nothing more to come, never makes; the windows are gone, but the
// process stays. The watch ends such a process with the exit code it was leaving with.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ui {

class TeardownWatch {
  public:
    static constexpr std::chrono::milliseconds kDefaultGrace{5000};

    // Declare the watch before the QApplication, so that it outlives it.
    explicit TeardownWatch(std::chrono::milliseconds grace = kDefaultGrace) : m_grace(grace) {}
    // Stops the watch: the teardown has finished.
    ~TeardownWatch();
    TeardownWatch(const TeardownWatch&) = delete;
    TeardownWatch& operator=(const TeardownWatch&) = delete;

    // Starts the watch as the program leaves its event loop with `exitCode`, which it returns:
    // `return watch.leaving(app.exec());`. Should the teardown not finish within the grace
    // period, the process ends with `exitCode` anyway.
    int leaving(int exitCode);

  private:
    std::chrono::milliseconds m_grace;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace ui
