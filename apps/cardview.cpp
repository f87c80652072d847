// cardview: shows what a memory card holds. `cardview FILE` opens FILE before the window shows.

#include <QApplication>
#include <QStringList>

#include "qt/viewer_window.h"
#include "ui/fixed_size.h"
#include "ui/no_settings.h"
#include "ui/placement.h"
#include "ui/teardown_watch.h"

int main(int argc, char** argv) {
    ui::TeardownWatch watch;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cardview"));
    // Its message boxes are of fixed size, which some window systems maximise all the same.
    ui::GuardFixedSizeWindows(app);
    ui::KeepNoSettings();
    viewer::ViewerWindow window;
    const QStringList arguments = QApplication::arguments();
    const std::optional<QString> failure =
        arguments.size() > 1 ? window.load(arguments.at(1)) : std::nullopt;
    ui::ShowCentred(window);
    if (failure) {
        window.showFailure(*failure);
    }
    return watch.leaving(app.exec());
}
