#include "win32/viewer_window.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/describe.h"
#include "core/open_card.h"
#include "core/save_card.h"
#include "viewer/file_filters.h"
#include "viewer/window_texts.h"
#include "win32/dialogs.h"
#include "win32/list_font.h"
#include "win32/program.h"
#include "win32/text.h"
#include "win32/window_proc.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"CardViewer";
constexpr int kIdList = 100;
constexpr int kIdStatus = 101;
constexpr int kHealthPart = 1;  // of the status bar; a click on it shows the problems
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The size of a window that shows no card yet, at 96 dots per inch.
constexpr SIZE kEmptySize{720, 480};
// Save As asks before it replaces a file; a new file needs no question.
constexpr DWORD kSaveAsFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;

std::wstring FullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.empty() ? path : full;
}

// The name after the path's last separator, and the folder before it.
std::wstring FileNameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}
std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

void SetText(HWND window, std::string_view utf8) {
    SetWindowTextW(window, Wide(utf8).c_str());
}

}  // namespace

std::wstring ClipboardText(std::string_view utf8) {
    std::wstring text;
    for (const wchar_t c : Wide(utf8)) {
        if (c == L'\n') {
            text += L'\r';
        }
        text += c;
    }
    return text;
}

ViewerWindow::~ViewerWindow() {
    if (m_hwnd != nullptr) {
        DestroyWindow(m_hwnd);
    }
    if (m_keys != nullptr) {
        DestroyAcceleratorTable(m_keys);
    }
    for (HFONT font : {m_listFont, m_statusFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

bool ViewerWindow::create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = RouteToWindow<ViewerWindow>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    m_menu = MakeMenuBar();
    m_keys = MakeAccelerators();
    m_hwnd = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, Wide(viewer::kViewerName).c_str(),
                             kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kEmptySize.cx,
                             kEmptySize.cy, nullptr, m_menu, instance, this);
    if (m_hwnd == nullptr || !m_list.create(m_hwnd, kIdList)) {
        return false;
    }
    m_status = CreateWindowExW(
        0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdStatus)), instance, nullptr);
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadProgramIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadProgramIcon(GetSystemMetrics(SM_CXSMICON))));
    m_dpi = GetDpiForWindow(m_hwnd);
    SetWindowPos(m_hwnd, nullptr, 0, 0, MulDiv(kEmptySize.cx, static_cast<int>(m_dpi), 96),
                 MulDiv(kEmptySize.cy, static_cast<int>(m_dpi), 96),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(m_dpi);
    updateCommands();
    return true;
}

void ViewerWindow::show(int showCommand) {
    CentreOnScreen(m_hwnd);
    ShowWindow(m_hwnd, showCommand);
    SetFocus(m_list.handle());
}

bool ViewerWindow::preTranslate(const MSG& message) {
    if (message.hwnd != m_hwnd && !IsChild(m_hwnd, message.hwnd)) {
        return false;
    }
    return TranslateAcceleratorW(m_hwnd, m_keys, const_cast<MSG*>(&message)) != 0;
}

void ViewerWindow::layOut(UINT dpi) {
    m_dpi = dpi;
    // The old fonts go once the controls hold the new ones.
    const HFONT oldFonts[] = {m_listFont, m_statusFont};
    m_listFont = MakeListFont(dpi);
    m_statusFont = MakeMessageFont(dpi);
    SendMessageW(m_status, WM_SETFONT, reinterpret_cast<WPARAM>(m_statusFont), TRUE);
    m_list.setDpi(dpi, m_listFont);
    for (HFONT font : oldFonts) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    showStatus();
    placeControls();
}

void ViewerWindow::placeControls() {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(m_status, &status);
    const int statusHeight = status.bottom - status.top;
    SetWindowPos(m_list.handle(), nullptr, 0, 0, client.right,
                 std::max(0, static_cast<int>(client.bottom) - statusHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::wstring> ViewerWindow::load(const std::wstring& path) {
    std::vector<std::uint8_t> buffer;
    core::OpenedCard opened = core::OpenCardFile(std::filesystem::path(path), buffer);
    const std::wstring full = FullPath(path);
    if (const auto failure = viewer::OpenFailureText(Utf8(full), opened)) {
        return Wide(*failure);
    }
    m_card = std::move(std::get<cardformat::CardFile>(opened));
    m_path = full;
    showCard();
    return std::nullopt;
}

bool ViewerWindow::openPath(const std::wstring& path) {
    const std::optional<std::wstring> failure = load(path);
    if (failure) {
        showFailure(*failure);
    }
    return !failure;
}

void ViewerWindow::showFailure(const std::wstring& text) {
    MessageBoxW(m_hwnd, text.c_str(), Wide(viewer::kViewerName).c_str(), MB_OK | MB_ICONWARNING);
}

void ViewerWindow::showCard() {
    const cardformat::CardFile& file = *m_card;
    m_list.show(file);
    SetText(m_hwnd, viewer::WindowTitle(Utf8(FileNameOf(m_path)), file.located.container));
    showStatus();
    updateCommands();
    if (!m_fitted) {
        fitToCard();
    }
}

void ViewerWindow::showStatus() {
    if (!m_card) {
        SendMessageW(m_status, SB_SIMPLE, TRUE, 0);
        return;
    }
    const std::wstring free = Wide(core::FreeBlocksText(m_card->card.model.freeBlocks));
    const std::wstring health = Wide(core::HealthText(core::ProblemsOf(*m_card).size()));
    // The free blocks take what their text needs; the health the rest.
    HDC dc = GetDC(m_status);
    HGDIOBJ old = SelectObject(dc, m_statusFont);
    SIZE size{};
    GetTextExtentPoint32W(dc, free.c_str(), static_cast<int>(free.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(m_status, dc);
    const int parts[] = {size.cx + MulDiv(24, static_cast<int>(m_dpi), 96), -1};
    SendMessageW(m_status, SB_SIMPLE, FALSE, 0);
    SendMessageW(m_status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
    SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(free.c_str()));
    SendMessageW(m_status, SB_SETTEXTW, kHealthPart, reinterpret_cast<LPARAM>(health.c_str()));
}

void ViewerWindow::updateCommands() {
    UpdateMenuBar(m_menu, ViewState{m_card.has_value()});
    DrawMenuBar(m_hwnd);
}

// The first card sizes the window to show all its rows and columns, as far as the screen allows.
void ViewerWindow::fitToCard() {
    m_fitted = true;
    const SIZE list = m_list.wholeSize();
    RECT status{};
    GetWindowRect(m_status, &status);
    RECT frame{0, 0, list.cx, list.cy + (status.bottom - status.top)};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, TRUE, WS_EX_ACCEPTFILES, m_dpi);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        width = std::min(width, static_cast<int>(area.right - area.left) * 9 / 10);
        height = std::min(height, static_cast<int>(area.bottom - area.top) * 9 / 10);
    }
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring ViewerWindow::dialogFolder() const {
    if (!m_path.empty()) {
        return FolderOf(m_path);
    }
    PWSTR documents = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents))) {
        folder = documents;
    }
    CoTaskMemFree(documents);
    return folder;
}

void ViewerWindow::run(Command command) {
    const CommandRow* row = FindCommand(static_cast<WORD>(command));
    if (row == nullptr || !Enabled(*row, ViewState{m_card.has_value()})) {
        return;
    }
    switch (command) {
        case Command::Open:
            openFile();
            break;
        case Command::Reload:
            reload();
            break;
        case Command::SaveAs:
            saveAs();
            break;
        case Command::Quit:
            SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
            break;
        case Command::SelectAll:
            m_list.selectAll();
            break;
        case Command::Copy:
            copyRows();
            break;
        case Command::Problems:
            showProblems();
            break;
        case Command::ReadFromReader:
            readFromReader();
            break;
        case Command::WriteToReader:
            writeToReader();
            break;
    }
}

void ViewerWindow::openFile() {
    const std::wstring chosen =
        OpenDialog(m_hwnd, Wide(viewer::OpenFilter()), L"Open a memory card", dialogFolder());
    if (!chosen.empty()) {
        openPath(chosen);
    }
}

void ViewerWindow::reload() {
    if (m_path.empty()) {
        return;  // a card read from a reader has no file to read again
    }
    openPath(m_path);
}

void ViewerWindow::saveAs() {
    const std::wstring target = SaveDialog(m_hwnd, Wide(viewer::SaveFilter()), L"Save the card as",
                                           dialogFolder(), FileNameOf(m_path), kSaveAsFlags);
    if (target.empty()) {
        return;
    }
    const core::SaveResult result = core::SaveCardAs(*m_card, std::filesystem::path(target));
    if (const auto failure = viewer::SaveFailureText(Utf8(target), result)) {
        showFailure(Wide(*failure));
    }
}

void ViewerWindow::copyRows() {
    const std::vector<int> picked = m_list.picked();
    if (picked.empty()) {
        return;
    }
    const std::wstring text = ClipboardText(viewer::CopyText(m_list.rows(), picked));
    if (!OpenClipboard(m_hwnd)) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = GlobalLock(memory)) {
            std::memcpy(data, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it takes it.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
                GlobalFree(memory);
            }
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void ViewerWindow::showProblems() {
    std::wstring title = WindowText(m_hwnd);
    MessageBoxW(m_hwnd, Wide(viewer::ProblemsText(*m_card)).c_str(), title.c_str(),
                MB_OK | MB_ICONINFORMATION);
}

LRESULT ViewerWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (FindCommand(LOWORD(wParam)) != nullptr) {
                run(static_cast<Command>(LOWORD(wParam)));
            }
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            LRESULT result = 0;
            if (m_list.onNotify(header, result)) {
                return result;
            }
            if (header.hwndFrom == m_status && header.code == NM_CLICK &&
                reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec == kHealthPart) {
                run(Command::Problems);
            }
            return 0;
        }
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            // One card at a time: the first of the files dropped.
            const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
            std::wstring path(length + 1, L'\0');
            const UINT copied = DragQueryFileW(drop, 0, path.data(), length + 1);
            DragFinish(drop);
            path.resize(copied);
            if (!path.empty()) {
                SetForegroundWindow(m_hwnd);
                openPath(path);
            }
            return 0;
        }
        case WM_SIZE:
            placeControls();
            return 0;
        case WM_SETFOCUS:
            SetFocus(m_list.handle());
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            layOut(HIWORD(wParam));
            SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // WM_CLOSE: the window closes at once, as nothing of the card shown is unsaved.
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

int RunViewerProgram() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // The card the command line names (as Explorer does, "cardview.exe" "%1"); the rest is not
    // looked at.
    const std::wstring path = arguments != nullptr && count > 1 ? arguments[1] : L"";
    LocalFree(arguments);

    ViewerWindow window;
    if (!window.create()) {
        return 1;
    }
    // The card is in the window before it shows, which then shows at the card's size.
    const std::optional<std::wstring> failure = path.empty() ? std::nullopt : window.load(path);
    window.show(SW_SHOWNORMAL);
    if (failure) {
        window.showFailure(*failure);
    }
    return RunMessageLoop(nullptr,
                          [&window](const MSG& message) { return window.preTranslate(message); });
}

}  // namespace win32
