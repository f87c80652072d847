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

std::vector<std::wstring> ChosenPaths(std::wstring_view field) {
    std::vector<std::wstring_view> parts;
    while (!field.empty() && field.front() != L'\0') {
        const std::size_t end = std::min(field.find(L'\0'), field.size());
        parts.push_back(field.substr(0, end));
        field.remove_prefix(std::min(end + 1, field.size()));
    }
    if (parts.size() < 2) {
        return {parts.begin(), parts.end()};
    }
    // A folder at a drive's root ends in its separator already.
    std::wstring folder(parts.front());
    if (folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    std::vector<std::wstring> paths;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        paths.push_back(folder + std::wstring(parts[i]));
    }
    return paths;
}

namespace {

// Room for the many names a multiple choice puts into the field.
constexpr std::size_t kManyNamesCapacity = 32768;

struct Shown {
    bool chosen = false;
    std::wstring field;
    int filter = -1;
};

// `typed`: a name typed without an extension takes the chosen entry's.
Shown ShowDialog(HWND owner, std::wstring_view Filter, std::wstring_view Title,
                 std::wstring_view InitDir, std::wstring_view proposed, DWORD flags,
                 BOOL(WINAPI* show)(LPOPENFILENAMEW), bool typed = false,
                 std::size_t capacity = kFileNameCapacity) {
    const std::wstring filter = DialogFilter(Filter);
    const std::wstring title(Title);
    const std::wstring folder(InitDir);
    std::wstring field(capacity, L'\0');
    std::copy_n(proposed.begin(), std::min(proposed.size(), capacity - 1), field.begin());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.hInstance = GetModuleHandleW(nullptr);
    request.lpstrFilter = filter.c_str();
    request.lpstrFile = field.data();
    request.nMaxFile = static_cast<DWORD>(capacity);
    request.lpstrInitialDir = folder.c_str();
    request.lpstrTitle = title.c_str();
    request.Flags = flags;
    // Any text here makes the dialog add the chosen entry's extension to a name typed without
    // one; an entry of all files ("*") adds none.
    request.lpstrDefExt = typed ? L"" : nullptr;
    if (!show(&request)) {
        return {};  // cancelled, or the choice did not fit
    }
    return {true, std::move(field), static_cast<int>(request.nFilterIndex) - 1};
}

}  // namespace

std::wstring OpenDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir) {
    return ChosenPath(
        ShowDialog(Form1, Filter, Title, InitDir, {}, kOpenFlags, GetOpenFileNameW).field);
}

std::wstring SaveDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir, std::wstring_view DefaultFilename, DWORD flags) {
    return ChosenPath(
        ShowDialog(Form1, Filter, Title, InitDir, DefaultFilename, flags, GetSaveFileNameW).field);
}

SaveChoice SaveDialogTyped(HWND owner, std::wstring_view filter, std::wstring_view title,
                           std::wstring_view initDir, std::wstring_view proposed, DWORD flags) {
    const Shown shown =
        ShowDialog(owner, filter, title, initDir, proposed, flags, GetSaveFileNameW, true);
    const std::wstring path = ChosenPath(shown.field);
    return {path, path.empty() ? -1 : shown.filter};
}

std::vector<std::wstring> OpenFilesDialog(HWND owner, std::wstring_view filter,
                                          std::wstring_view title, std::wstring_view initDir) {
    const Shown shown = ShowDialog(owner, filter, title, initDir, {},
                                   kOpenFlags | OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                                   GetOpenFileNameW, false, kManyNamesCapacity);
    return shown.chosen ? ChosenPaths(shown.field) : std::vector<std::wstring>();
}

}  // namespace win32
