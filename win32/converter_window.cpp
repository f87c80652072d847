#include "win32/converter_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>

#include "converter/convert_folder.h"
#include "converter/window_layout.h"
#include "win32/dialogs.h"
#include "win32/program.h"
#include "win32/resource_ids.h"
#include "win32/text.h"
#include "win32/window_proc.h"

namespace win32 {

namespace {

using converter::TwipsRect;

enum ControlId : int {
    kIdLabel1 = 1001,
    kIdTxtSource,
    kIdBtnSource,
    kIdImage1,
    kIdLabel3,
    kIdBtnStart,
    kIdLabel2,
};

constexpr wchar_t kDialogFace[] = L"MS Shell Dlg 2";
constexpr double kDialogPoints = 8.0;
constexpr wchar_t kCreditFace[] = L"Arial";

RECT PixelBox(const TwipsRect& r, UINT dpi) {
    const int left = TwipsToPixels(r.left, dpi);
    const int top = TwipsToPixels(r.top, dpi);
    return {left, top, left + TwipsToPixels(r.width, dpi), top + TwipsToPixels(r.height, dpi)};
}

void Place(HWND control, const RECT& box) {
    SetWindowPos(control, nullptr, box.left, box.top, box.right - box.left, box.bottom - box.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// A fixed tool window, with its button in the task bar all the same.
constexpr DWORD kWindowExStyle = WS_EX_TOOLWINDOW | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

}  // namespace

ConverterWindow::ConverterWindow(const converter::ConverterProfile& profile) : m_profile(profile) {
    for (int density = 0; density < 2; ++density) {
        m_sourcePicture[density] = Picture(FormatPixels(profile.source, density == 1));
        m_targetPicture[density] = Picture(FormatPixels(profile.target, density == 1));
    }
}

ConverterWindow::~ConverterWindow() {
    if (m_hwnd != nullptr) {
        DestroyWindow(m_hwnd);
    }
    for (HFONT font : {m_font, m_creditFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

bool ConverterWindow::open() {
    const std::wstring className = Wide(m_profile.windowName);
    HINSTANCE instance = RegisterWindowClass<ConverterWindow>(
        className.c_str(), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

    m_hwnd = CreateWindowExW(kWindowExStyle, className.c_str(), Wide(m_profile.caption).c_str(),
                             kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr, nullptr,
                             instance, this);
    if (m_hwnd == nullptr) {
        return false;
    }
    createControls();
    layOut(GetDpiForWindow(m_hwnd));
    CentreOnScreen(m_hwnd);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    SetFocus(m_txtSource);
    return true;
}

void ConverterWindow::createControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](DWORD exStyle, const wchar_t* kind, const std::wstring& text, DWORD style,
                          int id) {
        return CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                               0, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               instance, nullptr);
    };
    m_label1 = make(0, L"STATIC", Wide(m_profile.label1), SS_LEFT, kIdLabel1);
    m_txtSource = make(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kIdTxtSource);
    m_btnSource = make(0, L"BUTTON", Wide(converter::kBrowseCaption), WS_TABSTOP | BS_PUSHBUTTON,
                       kIdBtnSource);
    m_image1 = make(0, L"STATIC", L"", SS_OWNERDRAW, kIdImage1);
    m_label3 = make(0, L"STATIC", Wide(m_profile.description), SS_LEFT, kIdLabel3);
    m_btnStart =
        make(0, L"BUTTON", Wide(converter::kStartCaption), WS_TABSTOP | BS_OWNERDRAW, kIdBtnStart);
    m_label2 = make(0, L"STATIC", Wide(converter::kCreditText), SS_LEFT | SS_NOTIFY, kIdLabel2);

    // The credit line's tool tip shows the page it opens.
    m_toolTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                0, 0, 0, 0, m_hwnd, nullptr, instance, nullptr);
    std::wstring page = Wide(converter::kMakerPage);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_label2);
    tool.lpszText = page.data();
    SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    const HICON big = LoadWindowIcon(m_profile.icon, GetSystemMetrics(SM_CXICON));
    const HICON small = LoadWindowIcon(m_profile.icon, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void ConverterWindow::layOut(UINT dpi) {
    m_dpi = dpi;
    for (HFONT font : {m_font, m_creditFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    m_font = MakeFont(kDialogFace, kDialogPoints, dpi);
    m_creditFont = MakeFont(kCreditFace, converter::kCreditPointSize, dpi, false, true);
    for (HWND control : {m_label1, m_txtSource, m_btnSource, m_label3, m_btnStart}) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    }
    SendMessageW(m_label2, WM_SETFONT, reinterpret_cast<WPARAM>(m_creditFont), TRUE);

    const auto& p = m_profile;
    using namespace converter;
    Place(m_label1, PixelBox({p.label1Left, kLabel1Top, p.label1Width, kLabel1Height}, dpi));
    Place(m_txtSource,
          PixelBox({p.txtSourceLeft, kTxtSourceTop, p.txtSourceWidth, kTxtSourceHeight}, dpi));
    Place(m_btnSource, PixelBox(kBtnSource, dpi));
    Place(m_image1, PixelBox(p.image1, dpi));
    Place(m_label3, PixelBox({kLabel3Left, kLabel3Top, kLabel3Width, p.label3Height}, dpi));
    Place(m_btnStart, PixelBox(kBtnStart, dpi));
    Place(m_label2, PixelBox({kLabel2Left, p.label2Top, kLabel2Width, kLabel2Height}, dpi));

    RECT frame{0, 0, TwipsToPixels(p.clientWidth, dpi), TwipsToPixels(p.clientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi);
    SetWindowPos(m_hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ConverterWindow::preTranslate(const MSG& message) {
    if (message.message != WM_KEYDOWN ||
        (message.hwnd != m_hwnd && !IsChild(m_hwnd, message.hwnd))) {
        return false;
    }
    if (message.wParam == VK_RETURN) {
        // Enter presses the focused push button, and the default button (Convert) otherwise.
        if (GetFocus() == m_btnSource) {
            btnSource_Click();
        } else {
            btnStart_Click();
        }
        return true;
    }
    // There is no cancel button: Esc does not close the window.
    return message.wParam == VK_ESCAPE;
}

std::string ConverterWindow::sourceText() const {
    return Utf8(WindowText(m_txtSource));
}

void ConverterWindow::btnSource_Click() {
    const std::wstring chosen =
        OpenDialog(m_hwnd, Wide(m_profile.filter), Wide(converter::kBrowseTitle),
                   Wide(converter::kBrowseFolder));
    SetWindowTextW(m_txtSource, chosen.c_str());  // a cancel empties the box
}

void ConverterWindow::setStatusText(const std::string& text) {
    SetWindowTextW(m_label3, Wide(text).c_str());
}

void ConverterWindow::repaintNow() {
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::string ConverterWindow::caption() const {
    return Utf8(WindowText(m_hwnd));
}

std::string ConverterWindow::description() const {
    return std::string(m_profile.description);
}

void ConverterWindow::showMessage(const std::string& text, const std::string& title) {
    MessageBoxW(m_hwnd, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string ConverterWindow::SaveDialog(const std::string& filter, const std::string& title,
                                        const std::string& initDir,
                                        const std::string& defaultFilename) {
    return Utf8(
        win32::SaveDialog(m_hwnd, Wide(filter), Wide(title), Wide(initDir), Wide(defaultFilename)));
}

void ConverterWindow::btnStart_Click() {
    const core::ConversionDirection direction = converter::DirectionOf(m_profile);
    if (m_profile.mode == converter::ConvertMode::Batch) {
        converter::ConvertFolder(*this, direction);
    } else {
        converter::ConvertOneFile(*this, direction);
    }
}

void ConverterWindow::Label2_Click() {
    // Nothing is shown when no browser can open the page.
    ShellExecuteW(nullptr, nullptr, Wide(converter::kMakerPage).c_str(), nullptr, L"C:\\",
                  SW_SHOWNORMAL);
}

void ConverterWindow::drawImage1(const DRAWITEMSTRUCT& item) const {
    const Picture& picture = m_sourcePicture[m_dpi > USER_DEFAULT_SCREEN_DPI ? 1 : 0];
    const Picture& natural = m_sourcePicture[0];
    RECT box = item.rcItem;
    if (!m_profile.image1Stretched) {
        // At its own size, from the box's top left corner.
        box.right = box.left + MulDiv(natural.width(), static_cast<int>(m_dpi), 96);
        box.bottom = box.top + MulDiv(natural.height(), static_cast<int>(m_dpi), 96);
    }
    picture.draw(item.hDC, box);
}

void ConverterWindow::drawStartButton(const DRAWITEMSTRUCT& item) const {
    RECT box = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON")) {
        const int state = pressed ? PBS_PRESSED : PBS_DEFAULTED;
        DrawThemeParentBackground(item.hwndItem, item.hDC, &box);
        DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, state, &box, nullptr);
        CloseThemeData(theme);
    } else {
        // The default button's dark frame, then the button itself.
        FrameRect(item.hDC, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&box, -1, -1);
        DrawFrameControl(item.hDC, &box, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    }
    box = item.rcItem;
    if (pressed) {
        OffsetRect(&box, 1, 1);
    }
    // The target's picture above the caption, both centred.
    const Picture& picture = m_targetPicture[m_dpi > USER_DEFAULT_SCREEN_DPI ? 1 : 0];
    const Picture& natural = m_targetPicture[0];
    const int width = MulDiv(natural.width(), static_cast<int>(m_dpi), 96);
    const int height = MulDiv(natural.height(), static_cast<int>(m_dpi), 96);
    HGDIOBJ oldFont = SelectObject(item.hDC, m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(item.hDC, &metrics);
    const int gap = MulDiv(2, static_cast<int>(m_dpi), 96);
    const int total = height + gap + metrics.tmHeight;
    const int top = box.top + ((box.bottom - box.top) - total) / 2;
    const int left = box.left + ((box.right - box.left) - width) / 2;
    picture.draw(item.hDC, RECT{left, top, left + width, top + height});
    RECT caption{box.left, top + height + gap, box.right, top + total};
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(item.hDC, Wide(converter::kStartCaption).c_str(), -1, &caption,
              DT_CENTER | DT_SINGLELINE | DT_TOP);
    SelectObject(item.hDC, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = item.rcItem;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(item.hDC, &focus);
    }
}

LRESULT ConverterWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kIdBtnSource) {
                btnSource_Click();
            } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kIdBtnStart) {
                btnStart_Click();
            } else if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == kIdLabel2) {
                Label2_Click();
            }
            return 0;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID == kIdBtnStart) {
                drawStartButton(item);
            } else if (item.CtlID == kIdImage1) {
                drawImage1(item);
            }
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkMode(dc, TRANSPARENT);
            if (reinterpret_cast<HWND>(lParam) == m_label2) {
                SetTextColor(dc, Colour(converter::kCreditColour));
            }
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SETCURSOR:
            if (reinterpret_cast<HWND>(wParam) == m_label2) {
                SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
                return TRUE;
            }
            break;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            layOut(HIWORD(wParam));
            SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

int RunConverterProgram(const converter::ConverterProfile& profile) {
    ConverterWindow window(profile);
    if (!window.open()) {
        return 1;
    }
    return RunMessageLoop(window.handle(),
                          [&window](const MSG& message) { return window.preTranslate(message); });
}

}  // namespace win32
