#pragma once

// The card viewer's own questions beside the file dialogs: a folder and a format for the saves
// of an export, and what to do with changes not saved.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// A folder chosen, and the item of `items` chosen with it (from 0); an empty folder when
// cancelled.
struct FolderChoice {
    std::wstring folder;
    int item = -1;
};
// The system's folder chooser, which lists `items` under `label` beside the folder, the first
// chosen at first.
FolderChoice ChooseFolderAndItem(HWND owner, std::wstring_view title, std::wstring_view initDir,
                                 std::wstring_view label, const std::vector<std::wstring>& items);

// Save, Discard or Cancel (Esc, or the box closed), Save the default.
enum class Unsaved { Save, Discard, Cancel };
Unsaved AskUnsaved(HWND owner, std::wstring_view question, std::wstring_view title);

// The ids of AskUnsaved's own buttons, as a person's program or a test finds them.
inline constexpr int kSaveButton = 100;
inline constexpr int kDiscardButton = 101;

}  // namespace win32
