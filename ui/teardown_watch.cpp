#include "ui/teardown_watch.h"

#include <cstdlib>

namespace ui {

int TeardownWatch::leaving(int exitCode) {
    if (!m_thread.joinable()) {
        m_thread = std::thread([this, exitCode] {
            std::unique_lock lock(m_mutex);
            if (!m_finished.wait_for(lock, m_grace, [this] { return m_done; })) {
                std::_Exit(exitCode);
            }
        });
    }
    return exitCode;
}

TeardownWatch::~TeardownWatch() {
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_finished.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace ui
