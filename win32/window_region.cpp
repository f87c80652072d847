#include "win32/window_region.h"

namespace win32 {

std::vector<PixelRun> TransparentRuns(const Pixels& picture, unsigned transparentRgb) {
    std::vector<PixelRun> runs;
    const auto transparent = [&](int x, int y) {
        return (picture.at(x, y) & 0xFFFFFFu) == (transparentRgb & 0xFFFFFFu);
    };
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            while (x < picture.width && !transparent(x, y)) {
                ++x;
            }
            const int start = x;
            while (x < picture.width && transparent(x, y)) {
                ++x;
            }
            if (start < x) {
                runs.push_back({start, x, y});
            }
        }
    }
    return runs;
}

HRGN RegionFromPicture(const Pixels& picture, unsigned transparentRgb, int scale) {
    if (picture.empty() || scale < 1) {
        return nullptr;
    }
    HRGN region = CreateRectRgn(0, 0, picture.width * scale, picture.height * scale);
    if (region == nullptr) {
        return nullptr;
    }
    for (const PixelRun& run : TransparentRuns(picture, transparentRgb)) {
        HRGN cut = CreateRectRgn(run.left * scale, run.row * scale, run.right * scale,
                                 (run.row + 1) * scale);
        if (cut != nullptr) {
            CombineRgn(region, region, cut, RGN_DIFF);
            DeleteObject(cut);
        }
    }
    return region;
}

}  // namespace win32
