// window_list --code-page: the system's ANSI code page, as a number.
// window_list --end-session TITLE: asks the top-level window titled TITLE whether the session may
// end (WM_QUERYENDSESSION), as a log-off does, and writes its answer: 1 yes, 0 no.
// window_list PROGRAM.exe: what a person sees of a program's windows, for the end-to-end
// scenarios. One line per visible top-level window of every process whose file is PROGRAM.exe,
// then one per control in it, tab-separated, in UTF-8:
//   window <class> <left>,<top>,<width>,<height> <title>
//   control <class> <id> <left>,<top>,<width>,<height> <text>
// Positions are on the screen. Texts are asked for by message, so an edit box gives what it
// holds now; line ends in a text are written as \n.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring FileName(std::wstring path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ProcessFile(DWORD pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return {};
    }
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    const bool found = QueryFullProcessImageNameW(process, 0, path.data(), &length) != 0;
    CloseHandle(process);
    path.resize(found ? length : 0);
    return FileName(path);
}

std::wstring Text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return L"?";
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    text.resize(copied);
    std::wstring shown;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            shown += L"\\n";
        } else if (c != L'\r') {
            shown += c;
        }
    }
    return shown;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring Box(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_wstring(r.left) + L',' + std::to_wstring(r.top) + L',' +
           std::to_wstring(r.right - r.left) + L',' + std::to_wstring(r.bottom - r.top);
}

void Print(const std::wstring& line) {
    const std::wstring withEnd = line + L'\n';
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, withEnd.data(), static_cast<int>(withEnd.size()), utf8.data(),
                        size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

struct Search {
    std::wstring program;
    std::vector<HWND> windows;
};

BOOL CALLBACK TakeWindow(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (IsWindowVisible(window) &&
        _wcsicmp(ProcessFile(pid).c_str(), search.program.c_str()) == 0) {
        search.windows.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (IsWindowVisible(control)) {
        Print(L"control\t" + ClassOf(control) + L'\t' + std::to_wstring(GetDlgCtrlID(control)) +
              L'\t' + Box(control) + L'\t' + Text(control));
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--end-session") {
        HWND window = FindWindowW(nullptr, argv[2]);
        if (window == nullptr) {
            return 1;
        }
        Print(SendMessageW(window, WM_QUERYENDSESSION, 0, 0) != FALSE ? L"1" : L"0");
        return 0;
    }
    if (argc != 2) {
        Print(L"usage: window_list PROGRAM.exe | --code-page | --end-session TITLE");
        return 2;
    }
    if (std::wstring(argv[1]) == L"--code-page") {
        Print(std::to_wstring(GetACP()));
        return 0;
    }
    Search search{argv[1], {}};
    EnumWindows(TakeWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND window : search.windows) {
        Print(L"window\t" + ClassOf(window) + L'\t' + Box(window) + L'\t' + Text(window));
        EnumChildWindows(window, PrintControl, 0);
    }
    return 0;
}
