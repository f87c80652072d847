#include "ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

void Centre(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        if (frame.topLeft() != window.frameGeometry().topLeft()) {
            window.move(frame.topLeft());
        }
    }
}

// Before a window is first shown, no window manager has put its frame (title bar, borders)
// around it, so only the window itself can be centred, and the frame ends up off centre by its
// own size. When the window is first exposed, the frame is known: the window is centred again,
// frame included, once.
class CentreWhenFramed final : public QObject {
  public:
    explicit CentreWhenFramed(QWidget& window) : QObject(&window), m_window(&window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* handle = qobject_cast<QWindow*>(watched);
            if (handle != nullptr && handle->isExposed() && m_window != nullptr) {
                handle->removeEventFilter(this);
                Centre(*m_window);
                deleteLater();
            }
        }
        return false;
    }

  private:
    QPointer<QWidget> m_window;
};

}  // namespace

void ShowCentred(QWidget& window) {
    Centre(window);
    window.show();
    if (QWindow* handle = window.windowHandle()) {
        handle->installEventFilter(new CentreWhenFramed(window));
    }
}

}  // namespace ui
