#pragma once

#include <QString>

class QMimeData;

namespace ui {

// The one local file that a drag carries, or the empty text for anything else.
QString DroppedFile(const QMimeData* data);

}  // namespace ui
