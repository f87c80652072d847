/*
 * Maps a window icon to its picture, with one picture for DexDriveMark and another for the rest.
 */
#include "qt/window_icons.h"

#include "ui/pictures.h"

namespace converter {

QIcon WindowIconPicture(WindowIcon icon) {
    // Any value other than DexDriveMark, including ones added later, gets the second picture.
    return ui::IconPicture(icon == WindowIcon::DexDriveMark ? QStringLiteral("icon_a")
                                                            : QStringLiteral("icon_b"));
}

}  // namespace converter
