#include "ui/no_settings.h"

#include <QSettings>
#include <QString>

namespace ui {

void KeepNoSettings() {
#ifdef Q_OS_UNIX
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
#endif
}

}  // namespace ui
