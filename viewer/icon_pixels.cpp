#include "viewer/icon_pixels.h"

namespace viewer {

IconPixels IconFramePixels(const cardformat::Save& save, std::size_t frame) {
    IconPixels pixels{};
    if (frame >= save.iconFrames.size()) {
        return pixels;
    }
    const cardformat::IconFrame& indexes = save.iconFrames[frame];
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A palette index is 4 bits: it cannot leave the 16 colours.
        pixels[i] = IconArgb(save.palette[indexes[i] & 0x0F]);
    }
    return pixels;
}

}  // namespace viewer
