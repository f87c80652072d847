#pragma once

// The start of each program of the Windows front end.

#include <windows.h>

#include <functional>
#include <string_view>

#include "cardformat/card_format.h"
#include "converter/profiles.h"
#include "win32/pictures.h"

namespace win32 {

// Sets up the process (COM, common controls) and runs the program named `program`: "quillane",
// "cardview" or a converter of the profile table. 2 for a name that is none of them.
int RunProgram(std::string_view program);

// Runs the thread's messages until the program quits; `preTranslate` takes a message first, and
// what it leaves goes through the dialog navigation of `window` (Tab, Space on buttons), unless
// `window` is null.
int RunMessageLoop(HWND window, const std::function<bool(const MSG&)>& preTranslate);

// A format's picture at 1x or 2x (`highDensity`), decoded from the program's resources.
Pixels FormatPixels(cardformat::CardFormat format, bool highDensity);
// The icon of a profile row, at `size` pixels square.
HICON LoadWindowIcon(converter::WindowIcon icon, int size);
// The icon the program's file shows, at `size` pixels square.
HICON LoadProgramIcon(int size);

// Twips to pixels at `dpi` dots per inch: 15 twips a pixel at 96.
int TwipsToPixels(int twips, UINT dpi);
// A font of `face` at `points` points, for a screen of `dpi` dots per inch.
HFONT MakeFont(const wchar_t* face, double points, UINT dpi, bool bold = false,
               bool underline = false);
// Moves a top-level window so that it is centred on the work area of its screen.
void CentreOnScreen(HWND window);
// 0xRRGGBB as the system's COLORREF.
constexpr COLORREF Colour(unsigned rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace win32
