#pragma once

// The viewer's fonts. Titles on Japanese cards are kana and kanji: the list takes a face Windows
// brings that holds them, at the size of the system's message font, so that they are legible
// whichever language Windows speaks.

#include <windows.h>

#include <array>
#include <functional>
#include <span>
#include <string_view>

namespace win32 {

// Best first. Every Windows 10 has Yu Gothic UI and MS UI Gothic; Meiryo UI, the Japanese UI
// face of Windows Vista to 8.1, comes to Windows 10 with its Japanese supplemental fonts.
inline constexpr std::array<std::wstring_view, 3> kJapaneseFaces{L"Yu Gothic UI", L"Meiryo UI",
                                                                 L"MS UI Gothic"};

// The first of `faces` that `installed` says is there; empty when none is.
std::wstring_view ChooseFace(std::span<const std::wstring_view> faces,
                             const std::function<bool(std::wstring_view)>& installed);

// Whether the system has a font family of that name.
bool FaceInstalled(std::wstring_view face);

// The system's message font for a screen of `dpi` dots per inch.
HFONT MakeMessageFont(UINT dpi);
// The message font's size in the first of kJapaneseFaces installed; else in the sans-serif face
// the font mapper finds for Japanese; else the message font itself (the system's font links then
// find what glyphs they can).
HFONT MakeListFont(UINT dpi);

}  // namespace win32
