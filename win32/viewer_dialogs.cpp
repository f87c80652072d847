#include "win32/viewer_dialogs.h"

// After windows.h, which they need.
#include <commctrl.h>
#include <shobjidl.h>

#include <iterator>

#include "win32/com.h"

namespace win32 {

namespace {

constexpr DWORD kItemGroup = 1;
constexpr DWORD kItemList = 2;

}  // namespace

FolderChoice ChooseFolderAndItem(HWND owner, std::wstring_view title, std::wstring_view initDir,
                                 std::wstring_view label, const std::vector<std::wstring>& items) {
    Com<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out())))) {
        return {};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    const std::wstring titleText(title);
    dialog->SetTitle(titleText.c_str());
    const std::wstring folderText(initDir);
    Com<IShellItem> start;
    if (!folderText.empty() && SUCCEEDED(SHCreateItemFromParsingName(folderText.c_str(), nullptr,
                                                                     IID_PPV_ARGS(start.out())))) {
        dialog->SetFolder(start.get());
    }
    Com<IFileDialogCustomize> custom;
    if (SUCCEEDED(dialog->QueryInterface(IID_PPV_ARGS(custom.out())))) {
        const std::wstring labelText(label);
        custom->StartVisualGroup(kItemGroup, labelText.c_str());
        custom->AddComboBox(kItemList);
        for (std::size_t i = 0; i < items.size(); ++i) {
            custom->AddControlItem(kItemList, static_cast<DWORD>(i), items[i].c_str());
        }
        custom->SetSelectedControlItem(kItemList, 0);
        custom->EndVisualGroup();
    } else if (items.size() != 1) {
        return {};  // a choice that cannot be asked is not made for the user
    }
    if (FAILED(dialog->Show(owner))) {
        return {};  // cancelled
    }
    Com<IShellItem> chosen;
    PWSTR path = nullptr;
    if (FAILED(dialog->GetResult(chosen.out())) ||
        FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return {};
    }
    FolderChoice choice{path, 0};
    CoTaskMemFree(path);
    DWORD item = 0;
    if (custom.get() != nullptr && SUCCEEDED(custom->GetSelectedControlItem(kItemList, &item))) {
        choice.item = static_cast<int>(item);
    }
    return choice;
}

Unsaved AskUnsaved(HWND owner, std::wstring_view question, std::wstring_view title) {
    const std::wstring questionText(question);
    const std::wstring titleText(title);
    const TASKDIALOG_BUTTON buttons[] = {{kSaveButton, L"&Save"}, {kDiscardButton, L"&Discard"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = titleText.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = questionText.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = kSaveButton;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) {
        // Without the task dialog, the plain box: Yes saves, No discards.
        pressed = MessageBoxW(owner, questionText.c_str(), titleText.c_str(),
                              MB_YESNOCANCEL | MB_ICONWARNING);
        pressed = pressed == IDYES ? kSaveButton : pressed == IDNO ? kDiscardButton : IDCANCEL;
    }
    switch (pressed) {
        case kSaveButton:
            return Unsaved::Save;
        case kDiscardButton:
            return Unsaved::Discard;
        default:
            return Unsaved::Cancel;
    }
}

}  // namespace win32
