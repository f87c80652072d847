#include "ui/pictures.h"

#include <QImageReader>
#include <array>

namespace ui {

QImage BuiltInPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

QPixmap LoadPicture(const QString& name, qreal devicePixelRatio) {
    // Pictures come as name.png and name@2x.png.
    if (devicePixelRatio > 1.0) {
        const QString highDensity = QStringLiteral(":/%1@2x.png").arg(name);
        QPixmap picture = QPixmap::fromImage(BuiltInPicture(highDensity));
        if (!picture.isNull()) {
            picture.setDevicePixelRatio(2.0);
            return picture;
        }
    }
    return QPixmap::fromImage(BuiltInPicture(QStringLiteral(":/%1.png").arg(name)));
}

// The compiled-in picture of each format, in CardFormat order.
constexpr std::array<const char*, cardformat::kProgramFormats.size()> kFormatPictures{
    "bleem", "vgs", "dexdrive"};

}  // namespace

QPixmap FormatPicture(cardformat::CardFormat format, qreal devicePixelRatio) {
    return LoadPicture(QString::fromLatin1(kFormatPictures[static_cast<std::size_t>(format)]),
                       devicePixelRatio);
}

QIcon IconPicture(const QString& name) {
    QIcon result;
    for (const QString& file : {QStringLiteral(":/%1.png"), QStringLiteral(":/%1@2x.png")}) {
        result.addPixmap(QPixmap::fromImage(BuiltInPicture(file.arg(name))));
    }
    return result;
}

}  // namespace ui
