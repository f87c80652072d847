// cardview: shows what a memory card holds. `cardview FILE` opens FILE before the window shows.

#include <QApplication>
#include <QSettings>
#include <QStringList>

#include "ui/fixed_size.h"
#include "ui/placement.h"
#include "viewer/viewer_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cardview"));
    // Its message boxes are of fixed size, which some window systems maximise all the same.
    ui::GuardFixedSizeWindows(app);
#ifdef Q_OS_UNIX
    // Qt's file dialog keeps its history and last folder in the user's settings. The viewer
    // remembers nothing between runs: its settings are kept where no file can be, so that they
    // are neither read nor written.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
#endif
    viewer::ViewerWindow window;
    const QStringList arguments = QApplication::arguments();
    const std::optional<QString> failure =
        arguments.size() > 1 ? window.load(arguments.at(1)) : std::nullopt;
    ui::ShowCentred(window);
    if (failure) {
        window.showFailure(*failure);
    }
    return app.exec();
}
