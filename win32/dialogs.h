#pragma once

// The modal file dialogs of the converter windows and the viewer, over the system's common
// dialogs.

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <string>
#include <string_view>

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

}  // namespace win32
