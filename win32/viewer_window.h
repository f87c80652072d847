#pragma once

// The card viewer's window: the list of the card shown, its free blocks, health and the word of
// the last action in the status bar, and the commands of viewer_commands.h. The card is a
// viewer::CardDocument: the window asks it for every edit and every file written (Save, Save As,
// the exports), which go through the suite's one safe write, and asks before changes not saved
// are lost.

#include <windows.h>
// After windows.h, which it needs: HDROP.
#include <shellapi.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_file.h"
#include "core/describe.h"
#include "reader/session.h"
#include "viewer/card_document.h"
#include "win32/slot_list.h"
#include "win32/viewer_commands.h"

namespace win32 {

// Text for the clipboard: UTF-16 with each line ending in CR LF, as Windows' text does.
std::wstring ClipboardText(std::string_view utf8);

class ViewerWindow {
  public:
    ViewerWindow() = default;
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    // Creates the window, hidden; false when it could not be made.
    bool create();
    // Shows it centred on its screen.
    void show(int showCommand);
    HWND handle() const { return m_hwnd; }
    // The commands' keys, before the message goes anywhere else.
    bool preTranslate(const MSG& message);

    // Shows the card in the file at `path` in place of the one shown, whatever its changes. When
    // there is none, the card shown stays and the text that says why (naming the file) is
    // returned.
    std::optional<std::wstring> load(const std::wstring& path);
    // load() once the changes of the card shown are saved or given up (changesSettled), and a
    // message with the reason when there is no card.
    bool openPath(const std::wstring& path);
    void showFailure(const std::wstring& text);

    void run(Command command);

  private:
    template <class Window>
    friend LRESULT CALLBACK RouteToWindow(HWND, UINT, WPARAM, LPARAM);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Fonts, icons and columns for a screen of `dpi` dots per inch.
    void layOut(UINT dpi);
    void placeControls();
    void showCard();
    void showStatus();
    void showEdit();
    // The card's title, in the window (with the mark of changes not saved when `modified`) and on
    // its messages: the file's name and container, or the reader of a card read without a file.
    std::string title(bool modified) const;
    void updateCommands();
    ViewState viewState() const;
    void fitToCard();
    std::wstring path() const;
    std::wstring dialogFolder() const;
    // The slots where the selected rows' saves begin.
    std::vector<int> selectedSaves() const;
    // True when the card has no changes left to lose: none, saved, or given up; false when the
    // user cancels or the save fails.
    bool changesSettled();
    void setNotice(std::wstring text);
    // A message of the card's path and `lines`, when there are any.
    void tell(const std::vector<std::string>& lines);

    void openFile();
    void reload();
    void save();
    void saveAs();
    // Whether the file `target` may be written, where the save dialog (titled `title`) chose
    // `chosen`: the dialog asked before replacing `chosen` only, so a file of another name that
    // the chosen entry's extension made is replaced once the user says Yes.
    bool mayReplace(const std::filesystem::path& chosen, const std::filesystem::path& target,
                    const wchar_t* title);
    void importFiles();
    void exportSaves();
    void editSaves(core::Edit edit);
    void undo(bool back);
    void showImport(const viewer::ImportReport& report);
    void showExports(const std::vector<core::ExportNote>& notes);
    void dropFiles(HDROP drop);
    void copyRows();
    void showProblems();
    // In viewer_reader.cpp: a card read from a reader is shown without a file; the card shown is
    // written to one.
    void readFromReader();
    void writeToReader();

    HWND m_hwnd = nullptr;
    HWND m_status = nullptr;
    HMENU m_menu = nullptr;  // the window destroys it with itself
    HACCEL m_keys = nullptr;
    HFONT m_listFont = nullptr;
    HFONT m_statusFont = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    SlotList m_list;
    std::optional<viewer::CardDocument> m_document;  // its path is the full path of its file
    std::wstring m_notice;  // what the last action did, until the card changes
    bool m_fitted = false;
    std::optional<reader::ReaderChoice> m_lastReader;  // offered again
    std::string m_readFrom;                            // the reader of a card shown without a file
};

// The viewer's whole life: the card its command line names, if any, then its window until it is
// closed.
int RunViewerProgram();

}  // namespace win32
