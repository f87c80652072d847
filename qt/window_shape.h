#pragma once

// A window's outline taken from its background picture.

#include <QImage>
#include <QRegion>
#include <optional>

namespace selector {

// The pixels of `picture` whose colour is not exactly `TransparentColor` (no tolerance); nothing
// when there is no picture to read.
std::optional<QRegion> RegionFromPicture(const QImage& picture, QRgb TransparentColor);

// `picture` with the pixels that RegionFromPicture leaves out made fully transparent and every
// other pixel opaque. Under Wayland a mask decides only where a window takes presses; the
// transparent pixels keep the cut-out parts undrawn there too. A null picture stays null.
QImage PictureWithoutColour(const QImage& picture, QRgb TransparentColor);

}  // namespace selector
