// quillane: the selector. One instance per session, its window shown centred until it is closed.

#include <QApplication>

#include "selector/selector_layout.h"
#include "selector/selector_window.h"
#include "selector/single_instance.h"
#include "ui/fixed_size.h"
#include "ui/placement.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::GuardFixedSizeWindows(app);
    QApplication::setApplicationName(QStringLiteral("quillane"));
    const selector::SingleInstance instance(QStringLiteral("quillane"));
    if (!instance.isFirst()) {
        return 0;  // another selector runs: end at once, silently
    }
    selector::formFrontEnd window(QCoreApplication::applicationDirPath());
    window.ShapeToFormPicture(selector::kTransparentColour);
    ui::ShowCentred(window);
    return app.exec();
}
