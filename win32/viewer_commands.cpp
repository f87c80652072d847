#include "win32/viewer_commands.h"

#include <vector>

#include "viewer/edit_texts.h"
#include "win32/text.h"

namespace win32 {

const CommandRow* FindCommand(WORD id, std::span<const CommandRow> rows) {
    for (const CommandRow& row : rows) {
        if (static_cast<WORD>(row.command) == id) {
            return &row;
        }
    }
    return nullptr;
}

bool Enabled(const CommandRow& row, const ViewState& state) {
    switch (row.needs) {
        case Needs::Nothing:
            return true;
        case Needs::Card:
            return state.hasCard;
        case Needs::AnySave:
            return state.hasCard && (state.saveInUse || state.deletedSave);
        case Needs::SaveInUse:
            return state.hasCard && state.saveInUse;
        case Needs::DeletedSave:
            return state.hasCard && state.deletedSave;
        case Needs::Undo:
            return state.hasCard && !state.undoName.empty();
        case Needs::Redo:
            return state.hasCard && !state.redoName.empty();
    }
    return false;
}

std::wstring KeyText(Key key) {
    std::wstring text;
    if (key.virtualKey == 0) {
        return text;
    }
    if ((key.modifiers & FCONTROL) != 0) {
        text += L"Ctrl+";
    }
    if ((key.modifiers & FSHIFT) != 0) {
        text += L"Shift+";
    }
    if ((key.modifiers & FALT) != 0) {
        text += L"Alt+";
    }
    if (key.virtualKey >= VK_F1 && key.virtualKey <= VK_F24) {
        text += L'F' + std::to_wstring(key.virtualKey - VK_F1 + 1);
    } else if (key.virtualKey == VK_DELETE) {
        text += L"Del";
    } else if (key.virtualKey == VK_INSERT) {
        text += L"Ins";
    } else {
        // A letter or a digit: its virtual key is its character.
        text += static_cast<wchar_t>(key.virtualKey);
    }
    return text;
}

std::wstring MenuText(const CommandRow& row, const ViewState& state) {
    std::wstring text(row.label);
    if (row.command == Command::Undo) {
        text = Wide(viewer::UndoText(state.undoName));
    } else if (row.command == Command::Redo) {
        text = Wide(viewer::RedoText(state.redoName));
    }
    const std::wstring key = KeyText(row.key);
    if (!key.empty()) {
        text.append(L"\t").append(key);
    }
    return text;
}

HMENU MakeMenuBar(std::span<const CommandRow> rows) {
    HMENU bar = CreateMenu();
    for (std::size_t menu = 0; menu < kMenuTitles.size(); ++menu) {
        HMENU popup = CreatePopupMenu();
        for (const CommandRow& row : rows) {
            if (static_cast<std::size_t>(row.menu) != menu) {
                continue;
            }
            if (row.separatorBefore) {
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            }
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(row.command),
                        MenuText(row).c_str());
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), kMenuTitles[menu].data());
    }
    return bar;
}

HACCEL MakeAccelerators(std::span<const CommandRow> rows) {
    std::vector<ACCEL> keys;
    for (const CommandRow& row : rows) {
        if (row.key.virtualKey != 0) {
            keys.push_back({static_cast<BYTE>(FVIRTKEY | row.key.modifiers), row.key.virtualKey,
                            static_cast<WORD>(row.command)});
        }
    }
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void UpdateMenuBar(HMENU bar, const ViewState& state, std::span<const CommandRow> rows) {
    for (const CommandRow& row : rows) {
        if (row.command == Command::Undo || row.command == Command::Redo) {
            std::wstring text = MenuText(row, state);
            MENUITEMINFOW item{};
            item.cbSize = sizeof(item);
            item.fMask = MIIM_STRING;
            item.dwTypeData = text.data();
            SetMenuItemInfoW(bar, static_cast<UINT>(row.command), FALSE, &item);
        }
        EnableMenuItem(bar, static_cast<UINT>(row.command),
                       MF_BYCOMMAND | (Enabled(row, state) ? MF_ENABLED : MF_GRAYED));
    }
}

}  // namespace win32
