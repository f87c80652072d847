#pragma once

// What the card viewer's user can ask of it, one row per command: its menu, its words, its key
// and what it needs before it can run. The menu bar and the keys are made from these rows, and
// the window runs a command by its id, whether it came from a menu, a key or a click elsewhere.

#include <windows.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace win32 {

// The commands' ids, as WM_COMMAND carries them: clear of the dialog's IDOK and IDCANCEL, which
// Enter and Esc send to the window.
enum class Command : WORD {
    Open = 40001,
    Reload,
    SaveAs,
    Quit,
    SelectAll,
    Copy,
    Problems,
    // The edits of the card, and Save.
    Save,
    Import,
    Export,
    Undo,
    Redo,
    Delete,
    Restore,
    // Cards in readers.
    ReadFromReader,
    WriteToReader,
};

enum class Menu { File, Edit, Card };
inline constexpr std::array<std::wstring_view, 3> kMenuTitles{L"&File", L"&Edit", L"&Card"};

// A key with its modifiers (FCONTROL, FSHIFT, FALT), as an accelerator table holds it.
struct Key {
    BYTE modifiers = 0;
    WORD virtualKey = 0;  // 0: no key
};

// What the window must hold for a command to be offered.
enum class Needs {
    Nothing,
    Card,         // a card shown
    AnySave,      // a save selected, in use or deleted
    SaveInUse,    // a save in use selected
    DeletedSave,  // a deleted save selected
    Undo,         // an edit to take back
    Redo,         // an edit taken back
};

struct CommandRow {
    Command command;
    Menu menu;
    std::wstring_view label;  // "&" before the access key
    Key key;
    Needs needs;
    bool separatorBefore = false;
};

// In the order of the menus.
inline constexpr std::array<CommandRow, 16> kCommands{{
    {Command::Open, Menu::File, L"&Open...", {FCONTROL, 'O'}, Needs::Nothing},
    {Command::Reload, Menu::File, L"&Reload", {0, VK_F5}, Needs::Card},
    {Command::Save, Menu::File, L"&Save", {FCONTROL, 'S'}, Needs::Card, true},
    // Spelled out, as the Qt viewer does: not every platform's Save As has a key.
    {Command::SaveAs, Menu::File, L"Save &As...", {FCONTROL | FSHIFT, 'S'}, Needs::Card},
    {Command::Import, Menu::File, L"&Import...", {FCONTROL, 'I'}, Needs::Card, true},
    {Command::Export, Menu::File, L"&Export...", {FCONTROL, 'E'}, Needs::AnySave},
    // No keys, as in the Qt viewer.
    {Command::ReadFromReader, Menu::File, L"Read Card from Rea&der...", {}, Needs::Nothing, true},
    {Command::WriteToReader, Menu::File, L"&Write Card to Reader...", {}, Needs::Card},
    {Command::Quit, Menu::File, L"&Quit", {FCONTROL, 'Q'}, Needs::Nothing, true},
    {Command::Undo, Menu::Edit, L"&Undo", {FCONTROL, 'Z'}, Needs::Undo},
    {Command::Redo, Menu::Edit, L"&Redo", {FCONTROL | FSHIFT, 'Z'}, Needs::Redo},
    {Command::SelectAll, Menu::Edit, L"Select &All", {FCONTROL, 'A'}, Needs::Card, true},
    {Command::Copy, Menu::Edit, L"&Copy", {FCONTROL, 'C'}, Needs::Card},
    {Command::Delete, Menu::Edit, L"&Delete", {0, VK_DELETE}, Needs::SaveInUse, true},
    {Command::Restore, Menu::Edit, L"Re&store", {}, Needs::DeletedSave},
    // Ctrl+I imports; the status bar's health keeps its click.
    {Command::Problems, Menu::Card, L"&Problems...", {FCONTROL | FSHIFT, 'I'}, Needs::Card},
}};

// The row of a WM_COMMAND id; nullptr for an id that is no command's.
const CommandRow* FindCommand(WORD id, std::span<const CommandRow> rows = kCommands);

// What the window holds now, as far as the commands care.
struct ViewState {
    bool hasCard = false;
    bool saveInUse = false;    // selected
    bool deletedSave = false;  // selected
    // The names of the edits Undo and Redo would take back and make again; empty for none.
    std::string undoName{};
    std::string redoName{};
};
bool Enabled(const CommandRow& row, const ViewState& state);

// The key as a menu shows it: "Ctrl+Shift+S", "F5", "Del"; empty for no key.
std::wstring KeyText(Key key);
// The label, and its key after a tab (the menu puts it in its own column). Undo and Redo name
// the edit they would take back or make again.
std::wstring MenuText(const CommandRow& row, const ViewState& state = {});

// The menu bar and the accelerator table made from the rows; the window owns both.
HMENU MakeMenuBar(std::span<const CommandRow> rows = kCommands);
HACCEL MakeAccelerators(std::span<const CommandRow> rows = kCommands);
// Enables and greys the bar's commands for `state`, and names Undo's and Redo's edits.
void UpdateMenuBar(HMENU bar, const ViewState& state, std::span<const CommandRow> rows = kCommands);

}  // namespace win32
