#include "ui/fonts.h"

namespace ui {

QFont ArialFont(qreal pointSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    return font;
}

}  // namespace ui
