#include "ui/fixed_size.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// How long a window may wait for the window system to maximise it before taking the request as
// refused.
constexpr int kRefusalWaitMs = 1000;

bool FillsScreen(Qt::WindowStates states) {
    return (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

class FixedSizeGuard final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() && widget->windowHandle() != nullptr) {
                watch(*widget);
            }
        } else if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow()) {
                paintedWindow(*widget);
            }
        } else if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
            // Sent to the window's QWindow when the window system has changed its state.
            if (auto* handle = qobject_cast<QWindow*>(watched); m_windows.contains(handle)) {
                stateFromWindowSystem(*handle);
            }
        }
        return false;
    }

  private:
    struct Watched {
        QPointer<QWidget> widget;
        // The size the window had before it was let grow; empty while it keeps its limits.
        QSize fixedSize;
        bool filledByWindowSystem = false;
        // Maximised by the window system and waiting to show itself so before asking to be
        // normal again: weston takes back only a state that the window has shown.
        bool normalAfterPaint = false;
    };

    void watch(QWidget& widget) {
        QWindow* handle = widget.windowHandle();
        if (m_windows.contains(handle)) {
            return;
        }
        m_windows.insert(handle, Watched{&widget, {}, false, false});
        connect(handle, &QObject::destroyed, this, [this, handle] { m_windows.remove(handle); });
        // Emitted as soon as the program, or the title bar Qt draws, asks for a state: before the
        // window system answers.
        connect(handle, &QWindow::windowStateChanged, this, [this, handle](Qt::WindowState state) {
            if (FillsScreen(state)) {
                letGrow(*handle);
            }
        });
    }

    void letGrow(QWindow& handle) {
        Watched& watched = m_windows[&handle];
        QWidget* widget = watched.widget;
        if (widget == nullptr || widget->minimumSize() != widget->maximumSize() ||
            watched.fixedSize.isValid()) {
            return;
        }
        watched.fixedSize = widget->size();
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QTimer::singleShot(kRefusalWaitMs, this, [this, window = QPointer<QWindow>(&handle)] {
            if (window != nullptr && m_windows.contains(window) &&
                !m_windows[window].filledByWindowSystem) {
                restore(*window);
            }
        });
    }

    void stateFromWindowSystem(QWindow& handle) {
        Watched& watched = m_windows[&handle];
        watched.filledByWindowSystem = FillsScreen(handle.windowStates());
        if (watched.filledByWindowSystem) {
            letGrow(handle);
            watched.normalAfterPaint = watched.fixedSize.isValid();
            if (watched.normalAfterPaint) {
                watched.widget->update();  // a frame at the size given, after this state
            }
        } else {
            restore(handle);
        }
    }

    void paintedWindow(QWidget& widget) {
        QWindow* handle = widget.windowHandle();
        const auto found = m_windows.find(handle);
        if (found == m_windows.end() || !found->normalAfterPaint) {
            return;
        }
        found->normalAfterPaint = false;
        // Once the painted frame has gone to the window system.
        QTimer::singleShot(0, this, [window = QPointer<QWindow>(handle)] {
            if (window != nullptr) {
                window->setWindowStates(Qt::WindowNoState);
            }
        });
    }

    void restore(QWindow& handle) {
        Watched& watched = m_windows[&handle];
        if (!watched.fixedSize.isValid() || watched.widget == nullptr) {
            return;
        }
        const QSize size = watched.fixedSize;
        watched.fixedSize = QSize();
        if (FillsScreen(handle.windowStates())) {
            handle.setWindowStates(Qt::WindowNoState);  // asked for, never granted
        }
        watched.widget->setFixedSize(size);
    }

    QHash<QWindow*, Watched> m_windows;
};

}  // namespace

void GuardFixedSizeWindows(QApplication& app) {
    app.installEventFilter(new FixedSizeGuard(&app));
}

}  // namespace ui
