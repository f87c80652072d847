#pragma once

// What the selector window shows and where, whatever draws it: pixels at 15 twips a pixel, where
// the controls lie exactly on the black pads of the background picture. Colours are 0xRRGGBB.

#include <array>

#include "selector/tool_selector.h"

namespace selector {

struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

struct ToggleLook {
    const char* caption;
    PixelRect geometry;
    unsigned text;
    unsigned background;
    double pointSize;  // Arial
    bool bold;
};

inline constexpr int kClientWidth = 312;  // 4680 by 3570 twips
inline constexpr int kClientHeight = 238;
// Every pixel of the background picture in this colour is cut out of the window.
inline constexpr unsigned kTransparentColour = 0xFFFFFF;

// By CardFormat value: bleem! at the top centre, VGS bottom left, DexDrive bottom right.
inline constexpr std::array<ToggleLook, kToggleCount> kToggles{{
    {"bleem!", {112, 1, 87, 78}, 0xFF0000, 0xFFFF00, 12.0, true},
    {"Virtual Game Station", {2, 160, 87, 78}, 0x0000C0, 0xCFCFFF, 8.25, false},
    {"DexDrive", {225, 160, 87, 78}, 0xFFFF00, 0x000000, 9.75, true},
}};

// The status label: navy Arial 12 points bold on white, centred.
inline constexpr PixelRect kStatusGeometry{117, 123, 75, 17};
inline constexpr unsigned kStatusText = 0x000080;
inline constexpr unsigned kStatusBackground = 0xFFFFFF;
inline constexpr double kStatusPointSize = 12.0;

// The Exit button, the window's cancel button; Alt+X presses it too.
inline constexpr PixelRect kExitGeometry{131, 166, 46, 19};
inline constexpr char kExitCaption[] = "E&xit";
inline constexpr unsigned kExitBackground = 0x00FF00;

}  // namespace selector
