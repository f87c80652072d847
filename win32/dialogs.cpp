#include "win32/dialogs.h"

#include <commdlg.h>

#include <algorithm>

namespace win32 {

std::wstring DialogFilter(std::wstring_view Filter) {
    std::wstring list(Filter);
    if (list.empty() || list.back() != L'|') {
        list += L'|';
    }
    std::replace(list.begin(), list.end(), L'|', L'\0');
    return list;
}

std::wstring ChosenPath(std::wstring_view field) {
    field = field.substr(0, field.find(L'\0'));
    const auto first = field.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return {};
    }
    return std::wstring(field.substr(first, field.find_last_not_of(L' ') - first + 1));
}

namespace {

std::wstring ShowDialog(HWND owner, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir, std::wstring_view proposed, DWORD flags,
                        BOOL(WINAPI* show)(LPOPENFILENAMEW)) {
    const std::wstring filter = DialogFilter(Filter);
    const std::wstring title(Title);
    const std::wstring folder(InitDir);
    std::wstring field(kFileNameCapacity, L'\0');
    std::copy_n(proposed.begin(), std::min(proposed.size(), kFileNameCapacity - 1), field.begin());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.hInstance = GetModuleHandleW(nullptr);
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = field.data();
    request.nMaxFile = static_cast<DWORD>(kFileNameCapacity);
    request.lpstrInitialDir = folder.c_str();
    request.lpstrTitle = title.c_str();
    request.Flags = flags;
    if (!show(&request)) {
        return {};  // cancelled, or the choice did not fit
    }
    return ChosenPath(field);
}

}  // namespace

std::wstring OpenDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir) {
    return ShowDialog(Form1, Filter, Title, InitDir, {}, kOpenFlags, GetOpenFileNameW);
}

std::wstring SaveDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir, std::wstring_view DefaultFilename, DWORD flags) {
    return ShowDialog(Form1, Filter, Title, InitDir, DefaultFilename, flags, GetSaveFileNameW);
}

}  // namespace win32
