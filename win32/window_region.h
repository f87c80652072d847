#pragma once

// A window's outline taken from its background picture: every pixel in the transparent colour is
// cut out of the window's rectangle.

#include <windows.h>

#include <vector>

#include "win32/pictures.h"

namespace win32 {

// The columns left to right - 1 of one row.
struct PixelRun {
    int left;
    int right;
    int row;
    bool operator==(const PixelRun&) const = default;
};

// The runs of pixels whose colour (alpha aside) is exactly `transparentRgb` (0xRRGGBB), row by
// row from the top, each run as long as it goes.
std::vector<PixelRun> TransparentRuns(const Pixels& picture, unsigned transparentRgb);

// The picture's rectangle, `scale` screen pixels to a picture pixel, less those runs: built
// with CreateRectRgn and CombineRgn(RGN_DIFF). Null when there is no picture.
HRGN RegionFromPicture(const Pixels& picture, unsigned transparentRgb, int scale);

}  // namespace win32
