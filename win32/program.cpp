#include "win32/program.h"

#include <commctrl.h>
#include <objbase.h>

#include <cmath>

#include "win32/converter_window.h"
#include "win32/resource_ids.h"
#include "win32/selector_window.h"
#include "win32/viewer_window.h"

namespace win32 {

int RunProgram(std::string_view program) {
    // COM for the picture decoder and the shell; the common controls for the tool tips, the
    // status bar and the viewer's list.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    int result = 2;
    if (program == "quillane") {
        result = RunSelectorProgram();
    } else if (program == "cardview") {
        result = RunViewerProgram();
    } else if (const converter::ConverterProfile* profile = converter::FindProfile(program)) {
        result = RunConverterProgram(*profile);
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return result;
}

int RunMessageLoop(HWND window, const std::function<bool(const MSG&)>& preTranslate) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (preTranslate(message) || (window != nullptr && IsDialogMessageW(window, &message))) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

Pixels FormatPixels(cardformat::CardFormat format, bool highDensity) {
    int id = MEMCARD_PNG_BLEEM;
    switch (format) {
        case cardformat::CardFormat::Bleem:
            id = MEMCARD_PNG_BLEEM;
            break;
        case cardformat::CardFormat::Vgs:
            id = MEMCARD_PNG_VGS;
            break;
        case cardformat::CardFormat::DexDrive:
            id = MEMCARD_PNG_DEXDRIVE;
            break;
    }
    return PngResource(highDensity ? id + 1 : id);
}

HICON LoadWindowIcon(converter::WindowIcon icon, int size) {
    const int id = icon == converter::WindowIcon::DexDriveMark ? MEMCARD_ICON_A : MEMCARD_ICON_B;
    // Shared: the system keeps the icon for the program's life.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(MEMCARD_ICON_PROGRAM), IMAGE_ICON, size,
                                         size, LR_SHARED));
}

int TwipsToPixels(int twips, UINT dpi) {
    return MulDiv(twips, static_cast<int>(dpi), 1440);
}

HFONT MakeFont(const wchar_t* face, double points, UINT dpi, bool bold, bool underline) {
    LOGFONTW font{};
    // A negative height asks for the character height, as point sizes are meant.
    font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

void CentreOnScreen(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return;
    }
    const RECT& area = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, area.left + ((area.right - area.left) - width) / 2,
                 area.top + ((area.bottom - area.top) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
