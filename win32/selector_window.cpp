#include "win32/selector_window.h"

#include <shellapi.h>

#include "selector/selector_layout.h"
#include "win32/program.h"
#include "win32/resource_ids.h"
#include "win32/text.h"
#include "win32/window_proc.h"
#include "win32/window_region.h"

namespace win32 {

namespace {

using selector::kToggleCount;

constexpr int kIdToggle = 100;  // + the toggle's index, its CardFormat value
constexpr int kIdStatus = 110;
constexpr int kIdExit = 111;
constexpr wchar_t kClassName[] = L"formFrontEnd";
constexpr wchar_t kArial[] = L"Arial";
constexpr wchar_t kDialogFace[] = L"MS Shell Dlg 2";
// Names the one running selector of a user session.
constexpr wchar_t kInstanceMutex[] = L"Local\\Brannoc.MemoryCards.quillane";

constexpr DWORD kWindowStyle = WS_POPUP | WS_CLIPCHILDREN;

HMENU Id(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

}  // namespace

formFrontEnd::formFrontEnd()
    : m_selector(*this),
      m_background(PngResource(MEMCARD_PNG_SELECTOR_BACKGROUND)),
      m_picture(m_background) {
    for (int index = 0; index < kToggleCount; ++index) {
        const auto format = static_cast<cardformat::CardFormat>(index);
        m_formatPictures[index][0] = Picture(FormatPixels(format, false));
        m_formatPictures[index][1] = Picture(FormatPixels(format, true));
    }
}

formFrontEnd::~formFrontEnd() {
    if (m_hwnd != nullptr) {
        DestroyWindow(m_hwnd);
    }
    for (HFONT font : m_toggleFonts) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(m_statusFont), static_cast<HGDIOBJ>(m_exitFont),
                           static_cast<HGDIOBJ>(m_statusBrush)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

bool formFrontEnd::open() {
    HINSTANCE instance = RegisterWindowClass<formFrontEnd>(
        kClassName, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    m_hwnd = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, kClassName,
                             Wide(selector::kCaption).c_str(), kWindowStyle, 0, 0,
                             selector::kClientWidth, selector::kClientHeight, nullptr, nullptr,
                             instance, this);
    if (m_hwnd == nullptr) {
        return false;
    }
    m_statusBrush = CreateSolidBrush(Colour(selector::kStatusBackground));
    createControls();
    layOut(GetDpiForWindow(m_hwnd));
    CentreOnScreen(m_hwnd);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    SetFocus(m_chkButton[0]);
    return true;
}

void formFrontEnd::createControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (int index = 0; index < kToggleCount; ++index) {
        m_chkButton[index] =
            CreateWindowExW(0, L"BUTTON", Wide(selector::kToggles[index].caption).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, m_hwnd,
                            Id(kIdToggle + index), instance, nullptr);
    }
    // SS_NOTIFY: a press on the label is the label's and does not move the window.
    m_lblStatus = CreateWindowExW(0, L"STATIC", Wide(selector::kAwaitingSource).c_str(),
                                  WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY, 0, 0, 0, 0, m_hwnd,
                                  Id(kIdStatus), instance, nullptr);
    m_command1 = CreateWindowExW(0, L"BUTTON", Wide(selector::kExitCaption).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0,
                                 m_hwnd, Id(kIdExit), instance, nullptr);
    const HICON big = LoadWindowIcon(converter::WindowIcon::Player, GetSystemMetrics(SM_CXICON));
    const HICON small =
        LoadWindowIcon(converter::WindowIcon::Player, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void formFrontEnd::layOut(UINT dpi) {
    m_scale = std::max(
        1, static_cast<int>((dpi + USER_DEFAULT_SCREEN_DPI / 2) / USER_DEFAULT_SCREEN_DPI));
    // Fonts keep their point sizes at the layout's own density, 96 dots per inch a scale step.
    const auto fontDpi = static_cast<UINT>(USER_DEFAULT_SCREEN_DPI * m_scale);
    const auto place = [this](HWND control, const selector::PixelRect& r) {
        SetWindowPos(control, nullptr, r.left * m_scale, r.top * m_scale, r.width * m_scale,
                     r.height * m_scale, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    for (int index = 0; index < kToggleCount; ++index) {
        const selector::ToggleLook& look = selector::kToggles[index];
        if (m_toggleFonts[index] != nullptr) {
            DeleteObject(m_toggleFonts[index]);
        }
        m_toggleFonts[index] = MakeFont(kArial, look.pointSize, fontDpi, look.bold);
        place(m_chkButton[index], look.geometry);
    }
    for (HFONT font : {m_statusFont, m_exitFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    m_statusFont = MakeFont(kArial, selector::kStatusPointSize, fontDpi, true);
    m_exitFont = MakeFont(kDialogFace, 8.0, fontDpi);
    SendMessageW(m_lblStatus, WM_SETFONT, reinterpret_cast<WPARAM>(m_statusFont), TRUE);
    place(m_lblStatus, selector::kStatusGeometry);
    place(m_command1, selector::kExitGeometry);
    SetWindowPos(m_hwnd, nullptr, 0, 0, selector::kClientWidth * m_scale,
                 selector::kClientHeight * m_scale, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShapeToFormPicture(selector::kTransparentColour);
}

bool formFrontEnd::preTranslate(const MSG& message) {
    const bool ours = message.hwnd == m_hwnd || IsChild(m_hwnd, message.hwnd);
    if (ours && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
        Command1_Click();  // Exit is the cancel button
        return true;
    }
    if (ours && message.message == WM_SYSCHAR &&
        (message.wParam == L'x' || message.wParam == L'X')) {
        Command1_Click();  // "E&xit"
        return true;
    }
    return false;
}

bool formFrontEnd::toggleDown(int index) const {
    return m_down.at(static_cast<std::size_t>(index));
}

void formFrontEnd::setToggle(int index, bool down) {
    auto& value = m_down.at(static_cast<std::size_t>(index));
    if (value == down) {
        return;
    }
    value = down;
    InvalidateRect(m_chkButton[index], nullptr, TRUE);
    // A changed value raises the click notification, as a click by the user would.
    m_selector.chkButton_Click(static_cast<std::int16_t>(index));
}

void formFrontEnd::setStatusText(std::string_view text) {
    SetWindowTextW(m_lblStatus, Wide(text).c_str());
}

void formFrontEnd::showMessage(const std::string& text, const std::string& title) {
    MessageBoxW(m_hwnd, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONINFORMATION);
}

std::string formFrontEnd::programFolder() const {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    // At the root of a drive the folder keeps its separator ("C:\"), as the system gives it.
    if (folder.size() == 2 && folder[1] == L':') {
        folder += L'\\';
    }
    return Utf8(folder);
}

void formFrontEnd::startProgram(const std::string& path, const std::string& workingFolder) {
    // The outcome is not looked at: a program that does not start is not reported.
    ShellExecuteW(nullptr, nullptr, Wide(path).c_str(), nullptr, Wide(workingFolder).c_str(),
                  SW_SHOWNORMAL);
}

void formFrontEnd::ShapeToFormPicture(unsigned TransparentColor) {
    // Without a region (no picture) the window shows its whole rectangle. Once set, the region
    // belongs to the system.
    SetWindowRgn(m_hwnd, RegionFromPicture(m_background, TransparentColor, m_scale), TRUE);
}

void formFrontEnd::MoveForm() {
    ReleaseCapture();
    SendMessageW(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void formFrontEnd::Command1_Click() {
    DestroyWindow(m_hwnd);
}

void formFrontEnd::drawToggle(int index, const DRAWITEMSTRUCT& item) const {
    const selector::ToggleLook& look = selector::kToggles[index];
    RECT box = item.rcItem;
    HBRUSH background = CreateSolidBrush(Colour(look.background));
    FillRect(item.hDC, &box, background);
    DeleteObject(background);
    const bool down = m_down[index] || (item.itemState & ODS_SELECTED) != 0;
    DrawEdge(item.hDC, &box, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (down) {
        OffsetRect(&box, 1, 1);
    }
    // The format's picture above the caption.
    const Picture& natural = m_formatPictures[index][0];
    const Picture& picture = m_formatPictures[index][m_scale > 1 ? 1 : 0];
    const int width = natural.width() * m_scale;
    const int height = natural.height() * m_scale;
    const int left = box.left + ((box.right - box.left) - width) / 2;
    const int top = box.top + 3 * m_scale;
    picture.draw(item.hDC, RECT{left, top, left + width, top + height});

    RECT caption{box.left + 2 * m_scale, top + height + m_scale, box.right - 2 * m_scale,
                 box.bottom - 2 * m_scale};
    HGDIOBJ oldFont = SelectObject(item.hDC, m_toggleFonts[index]);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, Colour(look.text));
    DrawTextW(item.hDC, Wide(look.caption).c_str(), -1, &caption,
              DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(item.hDC, oldFont);
}

void formFrontEnd::drawExit(const DRAWITEMSTRUCT& item) const {
    RECT box = item.rcItem;
    HBRUSH background = CreateSolidBrush(Colour(selector::kExitBackground));
    FillRect(item.hDC, &box, background);
    DeleteObject(background);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawEdge(item.hDC, &box, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(item.hDC, m_exitFont);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    // The ampersand underlines the access key; hidden until Alt is used, as the system does.
    const UINT prefix = (item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0;
    DrawTextW(item.hDC, Wide(selector::kExitCaption).c_str(), -1, &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);
    SelectObject(item.hDC, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        InflateRect(&box, -3, -3);
        DrawFocusRect(item.hDC, &box);
    }
}

LRESULT formFrontEnd::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (HIWORD(wParam) != BN_CLICKED) {
                return 0;
            }
            if (id >= kIdToggle && id < kIdToggle + kToggleCount) {
                const int index = id - kIdToggle;
                m_down[index] = !m_down[index];
                InvalidateRect(m_chkButton[index], nullptr, TRUE);
                m_selector.chkButton_Click(static_cast<std::int16_t>(index));
            } else if (id == kIdExit) {
                Command1_Click();
            }
            return 0;
        }
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item.CtlID >= kIdToggle && item.CtlID < kIdToggle + kToggleCount) {
                drawToggle(static_cast<int>(item.CtlID) - kIdToggle, item);
            } else if (item.CtlID == kIdExit) {
                drawExit(item);
            }
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, Colour(selector::kStatusText));
            SetBkColor(dc, Colour(selector::kStatusBackground));
            return reinterpret_cast<LRESULT>(m_statusBrush);
        }
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(m_hwnd, &client);
            m_picture.draw(reinterpret_cast<HDC>(wParam), client);
            return TRUE;
        }
        // Any button on the window's own surface starts a move.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            MoveForm();
            return 0;
        case WM_DPICHANGED:
            layOut(HIWORD(wParam));
            InvalidateRect(m_hwnd, nullptr, TRUE);
            return 0;
        case WM_CLOSE:
            Command1_Click();
            return 0;
        case WM_DESTROY:
            ReleaseCapture();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

int RunSelectorProgram() {
    // Held until the program ends; the system closes it then, also after a crash.
    HANDLE instance = CreateMutexW(nullptr, FALSE, kInstanceMutex);
    if (instance != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(instance);
        return 0;  // another selector runs: end at once, silently
    }
    int result = 1;
    {
        formFrontEnd window;
        if (window.open()) {
            result = RunMessageLoop(window.handle(), [&window](const MSG& message) {
                return window.preTranslate(message);
            });
        }
    }
    if (instance != nullptr) {
        CloseHandle(instance);
    }
    return result;
}

}  // namespace win32
