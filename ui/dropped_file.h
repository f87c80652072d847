#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace ui {

// The local files that a drag carries, or none when it carries anything else.
QStringList DroppedFiles(const QMimeData* data);
// The one local file that a drag carries, or the empty text for anything else.
QString DroppedFile(const QMimeData* data);

}  // namespace ui
