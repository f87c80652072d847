// quillane: the selector. One instance per session, its window shown centred until it is closed.

#include <QApplication>

#include "qt/selector_window.h"
#include "qt/single_instance.h"
#include "selector/selector_layout.h"
#include "ui/fixed_size.h"
#include "ui/placement.h"
#include "ui/teardown_watch.h"

int main(int argc, char** argv) {
    ui::TeardownWatch watch;
    QApplication app(argc, argv);
    ui::GuardFixedSizeWindows(app);
    QApplication::setApplicationName(QStringLiteral("quillane"));
    const selector::SingleInstance instance(QStringLiteral("quillane"));
    if (!instance.isFirst()) {
        return watch.leaving(0);  // another selector runs: end at once, silently
    }
    selector::formFrontEnd window(QCoreApplication::applicationDirPath());
    window.ShapeToFormPicture(selector::kTransparentColour);
    ui::ShowCentred(window);
    return watch.leaving(app.exec());
}
