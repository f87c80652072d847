#include "qt/window_shape.h"

#include <QBitmap>

namespace selector {

namespace {

QRgb OpaqueRgb(QRgb colour) {
    return qRgb(qRed(colour), qGreen(colour), qBlue(colour));
}

}  // namespace

std::optional<QRegion> RegionFromPicture(const QImage& picture, QRgb TransparentColor) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    // Compared as opaque RGB: the picture has no transparency of its own. The mask's set bits
    // (the region's pixels) are those that do not match.
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QImage kept = pixels.createMaskFromColor(OpaqueRgb(TransparentColor), Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(kept));
}

QImage PictureWithoutColour(const QImage& picture, QRgb TransparentColor) {
    if (picture.isNull()) {
        return {};
    }
    const QRgb transparent = OpaqueRgb(TransparentColor);
    // Every pixel opaque first, whatever alpha the picture's file carried.
    QImage result = picture.convertToFormat(QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            if (result.pixel(x, y) == transparent) {
                result.setPixel(x, y, 0);
            }
        }
    }
    return result;
}

}  // namespace selector
