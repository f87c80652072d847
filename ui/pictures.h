#pragma once

// The pictures of the three formats and the programs' icons, compiled into the programs.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "cardformat/container.h"

namespace ui {

// A PNG picture compiled into the program, such as ":/vgs.png"; a null image if there is none.
// Read as PNG only: asked to guess, Qt would first load every image plugin to ask it.
QImage BuiltInPicture(const QString& path);

// The picture of a format at its natural size, drawn for `devicePixelRatio` where a high-density
// drawing exists.
QPixmap FormatPicture(cardformat::CardFormat format, qreal devicePixelRatio);

// A window icon drawn at 1x and 2x, name.png and name@2x.png: "cardview" for the card viewer.
QIcon IconPicture(const QString& name);

}  // namespace ui
