#pragma once

#include <QFont>

namespace ui {

// The windows are laid out for Arial (Liberation Sans on Linux, of the same metrics).
QFont ArialFont(qreal pointSize);

}  // namespace ui
