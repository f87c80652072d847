#pragma once

// The modal file dialogs of the converter windows and the viewer, over the system's common
// dialogs.

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The file-name field holds 254 characters and its end marker: a longer choice is a failure.
inline constexpr std::size_t kFileNameCapacity = 255;

// OFN_FILEMUSTEXIST (the folder too) and no read-only box.
inline constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
// Asks before replacing a file and before creating one; no read-only box.
inline constexpr DWORD kSaveFlags = OFN_CREATEPROMPT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// "Description|pattern|..." as the dialogs take it: every "|" a NUL, a final "|" added where
// missing, so that the list ends in two NULs (the second is the string's own end marker).
std::wstring DialogFilter(std::wstring_view Filter);

// The chosen path as the field holds it, without leading and trailing spaces.
std::wstring ChosenPath(std::wstring_view field);

// The full path of a chosen, existing file, or the empty text.
std::wstring OpenDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir);
// The full path under which to save, exactly as chosen, or the empty text. `flags` are the
// dialog's OFN_ flags.
std::wstring SaveDialog(HWND Form1, std::wstring_view Filter, std::wstring_view Title,
                        std::wstring_view InitDir, std::wstring_view DefaultFilename,
                        DWORD flags = kSaveFlags);

// A save dialog whose entries name formats: a name typed without an extension takes the chosen
// entry's. The path chosen (empty when none) and the entry's index from 0.
struct SaveChoice {
    std::wstring path;
    int filter = -1;
};
SaveChoice SaveDialogTyped(HWND owner, std::wstring_view filter, std::wstring_view title,
                           std::wstring_view initDir, std::wstring_view proposed, DWORD flags);

// The files the open dialog's field names once several may be chosen: the one full path, or the
// folder and then each name, every one ended by a NUL and the list by a second.
std::vector<std::wstring> ChosenPaths(std::wstring_view field);
// The full paths of one or more chosen, existing files; none when cancelled.
std::vector<std::wstring> OpenFilesDialog(HWND owner, std::wstring_view filter,
                                          std::wstring_view title, std::wstring_view initDir);

}  // namespace win32
