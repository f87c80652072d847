#include "win32/list_font.h"

#include <algorithm>

namespace win32 {

std::wstring_view ChooseFace(std::span<const std::wstring_view> faces,
                             const std::function<bool(std::wstring_view)>& installed) {
    const auto found = std::find_if(faces.begin(), faces.end(), installed);
    return found == faces.end() ? std::wstring_view() : *found;
}

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

LOGFONTW MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi)) {
        // 9 points of Segoe UI, as Windows 10 has it.
        LOGFONTW font{};
        font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
        font.lfWeight = FW_NORMAL;
        lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
        return font;
    }
    return metrics.lfMessageFont;
}

}  // namespace

bool FaceInstalled(std::wstring_view face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    std::copy_n(face.begin(), length, wanted.lfFaceName);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

HFONT MakeMessageFont(UINT dpi) {
    const LOGFONTW font = MessageFont(dpi);
    return CreateFontIndirectW(&font);
}

namespace {

// Whether the font the system made of a request holds kana and kanji.
bool HoldsJapanese(HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    const bool japanese = GetTextCharset(screen) == SHIFTJIS_CHARSET;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return japanese;
}

}  // namespace

HFONT MakeListFont(UINT dpi) {
    LOGFONTW font = MessageFont(dpi);
    const std::wstring_view face = ChooseFace(kJapaneseFaces, FaceInstalled);
    if (!face.empty()) {
        std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), L'\0');
        std::copy(face.begin(), face.end(), font.lfFaceName);
        font.lfCharSet = DEFAULT_CHARSET;
        return CreateFontIndirectW(&font);
    }
    // None of them: the sans-serif face the font mapper finds for Japanese, if it finds one.
    LOGFONTW japanese = font;
    std::fill(std::begin(japanese.lfFaceName), std::end(japanese.lfFaceName), L'\0');
    japanese.lfCharSet = SHIFTJIS_CHARSET;
    japanese.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    if (HFONT mapped = CreateFontIndirectW(&japanese)) {
        if (HoldsJapanese(mapped)) {
            return mapped;
        }
        DeleteObject(mapped);
    }
    return CreateFontIndirectW(&font);
}

}  // namespace win32
