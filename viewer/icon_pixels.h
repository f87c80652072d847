#pragma once

// A save's icon as the console's menu draws it, as plain pixels: the colours of its palette
// turned into 0xAARRGGBB, whatever draws them (QImage's QRgb and a Windows DIB share the layout).

#include <array>
#include <cstddef>
#include <cstdint>

#include "cardformat/card_model.h"

namespace viewer {

using IconPixels = std::array<std::uint32_t, cardformat::kIconPixels>;

// A console colour (15-bit BGR; bit 15 asks for semi-transparency) as 0xAARRGGBB.
constexpr std::uint32_t IconArgb(std::uint16_t colour) {
    // The console skips the texels of colour 0x0000 when it draws a texture: they are the
    // icon's transparent pixels. The semi-transparency bit has no effect on the menu's icons.
    if (colour == 0) {
        return 0;
    }
    // Each 5-bit channel scaled to 8 bits, 31 to 255, rounded to the nearest.
    const auto channel = [colour](int shift) -> std::uint32_t {
        const int value = (colour >> shift) & 0x1F;
        return static_cast<std::uint32_t>((value * 255 + 15) / 31);
    };
    return 0xFF000000u | channel(0) << 16 | channel(5) << 8 | channel(10);
}

// Frame `frame` of the save's icon, row by row from the top; all transparent when the save has
// no such frame.
IconPixels IconFramePixels(const cardformat::Save& save, std::size_t frame);

}  // namespace viewer
