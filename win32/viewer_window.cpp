#include "win32/viewer_window.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/describe.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "viewer/card_rows.h"
#include "viewer/edit_texts.h"
#include "viewer/file_filters.h"
#include "viewer/window_texts.h"
#include "win32/dialogs.h"
#include "win32/list_font.h"
#include "win32/program.h"
#include "win32/text.h"
#include "win32/viewer_dialogs.h"
#include "win32/window_proc.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"CardViewer";
constexpr int kIdList = 100;
constexpr int kIdStatus = 101;
// The status bar's parts: the free blocks, the health (a click on it shows the problems), and
// what the last action did.
constexpr int kHealthPart = 1;
constexpr int kNoticePart = 2;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The size of a window that shows no card yet, at 96 dots per inch.
constexpr SIZE kEmptySize{720, 480};
// Save As and an export ask before they replace a file; a new file needs no question.
constexpr DWORD kSaveAsFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
// The titles of their dialogs, and of the question mayReplace() asks after them.
constexpr wchar_t kSaveAsTitle[] = L"Save the card as";
constexpr wchar_t kExportTitle[] = L"Export the save";

namespace fs = std::filesystem;

std::wstring FullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.empty() ? path : full;
}

// The name after the path's last separator, and the folder before it.
std::wstring FileNameOf(const std::wstring& path) {
    return path.substr(path.find_last_of(L"\\/") + 1);
}
std::wstring FolderOf(const std::wstring& path) {
    const auto separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

void SetText(HWND window, std::string_view utf8) {
    SetWindowTextW(window, Wide(utf8).c_str());
}

}  // namespace

std::wstring ClipboardText(std::string_view utf8) {
    std::wstring text;
    for (const wchar_t c : Wide(utf8)) {
        if (c == L'\n') {
            text += L'\r';
        }
        text += c;
    }
    return text;
}

ViewerWindow::~ViewerWindow() {
    if (m_hwnd != nullptr) {
        DestroyWindow(m_hwnd);
    }
    if (m_keys != nullptr) {
        DestroyAcceleratorTable(m_keys);
    }
    for (HFONT font : {m_listFont, m_statusFont}) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

bool ViewerWindow::create() {
    HINSTANCE instance =
        RegisterWindowClass<ViewerWindow>(kClassName, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

    m_menu = MakeMenuBar();
    m_keys = MakeAccelerators();
    m_hwnd = CreateWindowExW(WS_EX_ACCEPTFILES, kClassName, Wide(viewer::kViewerName).c_str(),
                             kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, kEmptySize.cx,
                             kEmptySize.cy, nullptr, m_menu, instance, this);
    if (m_hwnd == nullptr || !m_list.create(m_hwnd, kIdList)) {
        return false;
    }
    m_status = CreateWindowExW(
        0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_hwnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdStatus)), instance, nullptr);
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadProgramIcon(GetSystemMetrics(SM_CXICON))));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadProgramIcon(GetSystemMetrics(SM_CXSMICON))));
    m_dpi = GetDpiForWindow(m_hwnd);
    SetWindowPos(m_hwnd, nullptr, 0, 0, MulDiv(kEmptySize.cx, static_cast<int>(m_dpi), 96),
                 MulDiv(kEmptySize.cy, static_cast<int>(m_dpi), 96),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(m_dpi);
    updateCommands();
    return true;
}

void ViewerWindow::show(int showCommand) {
    CentreOnScreen(m_hwnd);
    ShowWindow(m_hwnd, showCommand);
    SetFocus(m_list.handle());
}

bool ViewerWindow::preTranslate(const MSG& message) {
    if (message.hwnd != m_hwnd && !IsChild(m_hwnd, message.hwnd)) {
        return false;
    }
    return TranslateAcceleratorW(m_hwnd, m_keys, const_cast<MSG*>(&message)) != 0;
}

void ViewerWindow::layOut(UINT dpi) {
    m_dpi = dpi;
    // The old fonts go once the controls hold the new ones.
    const HFONT oldFonts[] = {m_listFont, m_statusFont};
    m_listFont = MakeListFont(dpi);
    m_statusFont = MakeMessageFont(dpi);
    SendMessageW(m_status, WM_SETFONT, reinterpret_cast<WPARAM>(m_statusFont), TRUE);
    m_list.setDpi(dpi, m_listFont);
    for (HFONT font : oldFonts) {
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
    showStatus();
    placeControls();
}

void ViewerWindow::placeControls() {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(m_status, &status);
    const int statusHeight = status.bottom - status.top;
    SetWindowPos(m_list.handle(), nullptr, 0, 0, client.right,
                 std::max(0, static_cast<int>(client.bottom) - statusHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::wstring> ViewerWindow::load(const std::wstring& path) {
    const std::wstring full = FullPath(path);
    viewer::CardDocument::Opened opened = viewer::CardDocument::open(fs::path(full));
    if (const auto failure = viewer::OpenFailureText(Utf8(full), opened)) {
        return Wide(*failure);
    }
    m_document.emplace(std::get<viewer::CardDocument>(std::move(opened)));
    showCard();
    return std::nullopt;
}

bool ViewerWindow::openPath(const std::wstring& path) {
    if (!changesSettled()) {
        return false;
    }
    const std::optional<std::wstring> failure = load(path);
    if (failure) {
        showFailure(*failure);
    }
    return !failure;
}

void ViewerWindow::showFailure(const std::wstring& text) {
    MessageBoxW(m_hwnd, text.c_str(), Wide(viewer::kViewerName).c_str(), MB_OK | MB_ICONWARNING);
}

void ViewerWindow::showCard() {
    showEdit();
    if (!m_fitted) {
        fitToCard();
    }
}

// What the document shows now: the list, the title with its mark of changes not saved, the
// status bar and the commands. Nothing is selected afterwards.
void ViewerWindow::showEdit() {
    const cardformat::CardFile& file = m_document->shown();
    m_list.show(file);
    SetText(m_hwnd, title(m_document->modified()));
    m_notice.clear();
    showStatus();
    updateCommands();
}

std::string ViewerWindow::title(bool modified) const {
    return m_document->hasFile()
               ? viewer::WindowTitle(Utf8(FileNameOf(path())),
                                     m_document->shown().located.container, modified)
               : viewer::UnsavedTitle(m_readFrom);
}

void ViewerWindow::showStatus() {
    if (!m_document) {
        SendMessageW(m_status, SB_SIMPLE, TRUE, 0);
        return;
    }
    const cardformat::CardFile& file = m_document->shown();
    const std::wstring free = Wide(core::FreeBlocksText(file.card.model.freeBlocks));
    const std::wstring health = Wide(core::HealthText(core::ProblemsOf(file).size()));
    // The free blocks and the health take what their texts need; the notice the rest.
    HDC dc = GetDC(m_status);
    HGDIOBJ old = SelectObject(dc, m_statusFont);
    const auto width = [dc, this](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx) + MulDiv(24, static_cast<int>(m_dpi), 96);
    };
    const int freeWidth = width(free);
    const int parts[] = {freeWidth, freeWidth + width(health), -1};
    SelectObject(dc, old);
    ReleaseDC(m_status, dc);
    SendMessageW(m_status, SB_SIMPLE, FALSE, 0);
    SendMessageW(m_status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    SendMessageW(m_status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(free.c_str()));
    SendMessageW(m_status, SB_SETTEXTW, kHealthPart, reinterpret_cast<LPARAM>(health.c_str()));
    SendMessageW(m_status, SB_SETTEXTW, kNoticePart, reinterpret_cast<LPARAM>(m_notice.c_str()));
}

void ViewerWindow::setNotice(std::wstring text) {
    m_notice = std::move(text);
    SendMessageW(m_status, SB_SETTEXTW, kNoticePart, reinterpret_cast<LPARAM>(m_notice.c_str()));
}

// The bar's own menus stay offered: only their commands change.
void ViewerWindow::updateCommands() {
    UpdateMenuBar(m_menu, viewState());
}

ViewState ViewerWindow::viewState() const {
    ViewState state;
    if (!m_document) {
        return state;
    }
    state.hasCard = true;
    const viewer::SelectedKinds selected =
        viewer::KindsOf(m_document->card().model, selectedSaves());
    state.saveInUse = selected.inUse;
    state.deletedSave = selected.deleted;
    state.undoName = m_document->undoName();
    state.redoName = m_document->redoName();
    return state;
}

std::vector<int> ViewerWindow::selectedSaves() const {
    if (!m_document) {
        return {};
    }
    return viewer::SaveSlots(m_list.rows(), m_document->card().model, m_list.selected());
}

std::wstring ViewerWindow::path() const {
    return m_document ? m_document->path().wstring() : std::wstring();
}

bool ViewerWindow::changesSettled() {
    if (!m_document || !m_document->modified()) {
        return true;
    }
    const std::wstring question =
        Wide(m_document->hasFile() ? core::UnsavedQuestion(Utf8(FileNameOf(path())))
                                   : viewer::UnsavedReadQuestion(m_readFrom));
    switch (AskUnsaved(m_hwnd, question, Wide(viewer::kViewerName))) {
        case Unsaved::Save:
            save();
            return !m_document->modified();
        case Unsaved::Discard:
            return true;
        case Unsaved::Cancel:
            break;
    }
    return false;
}

void ViewerWindow::tell(const std::vector<std::string>& lines) {
    if (const auto text = viewer::CardMessage(viewer::CardName(*m_document, m_readFrom), lines)) {
        showFailure(Wide(*text));
    }
}

// The first card sizes the window to show all its rows and columns, as far as the screen allows.
void ViewerWindow::fitToCard() {
    m_fitted = true;
    const SIZE list = m_list.wholeSize();
    RECT status{};
    GetWindowRect(m_status, &status);
    RECT frame{0, 0, list.cx, list.cy + (status.bottom - status.top)};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, TRUE, WS_EX_ACCEPTFILES, m_dpi);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& area = monitor.rcWork;
        width = std::min(width, static_cast<int>(area.right - area.left) * 9 / 10);
        height = std::min(height, static_cast<int>(area.bottom - area.top) * 9 / 10);
    }
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring ViewerWindow::dialogFolder() const {
    if (m_document && m_document->hasFile()) {
        return FolderOf(path());
    }
    PWSTR documents = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents))) {
        folder = documents;
    }
    CoTaskMemFree(documents);
    return folder;
}

void ViewerWindow::run(Command command) {
    const CommandRow* row = FindCommand(static_cast<WORD>(command));
    if (row == nullptr || !Enabled(*row, viewState())) {
        return;
    }
    switch (command) {
        case Command::Open:
            openFile();
            break;
        case Command::Reload:
            reload();
            break;
        case Command::Save:
            save();
            break;
        case Command::SaveAs:
            saveAs();
            break;
        case Command::Import:
            importFiles();
            break;
        case Command::Export:
            exportSaves();
            break;
        case Command::Undo:
        case Command::Redo:
            undo(command == Command::Undo);
            break;
        case Command::Delete:
            editSaves(core::Edit::Delete);
            break;
        case Command::Restore:
            editSaves(core::Edit::Restore);
            break;
        case Command::Quit:
            SendMessageW(m_hwnd, WM_CLOSE, 0, 0);
            break;
        case Command::SelectAll:
            m_list.selectAll();
            break;
        case Command::Copy:
            copyRows();
            break;
        case Command::Problems:
            showProblems();
            break;
        case Command::ReadFromReader:
            readFromReader();
            break;
        case Command::WriteToReader:
            writeToReader();
            break;
    }
}

void ViewerWindow::openFile() {
    const std::wstring chosen =
        OpenDialog(m_hwnd, Wide(viewer::OpenFilter()), L"Open a memory card", dialogFolder());
    if (!chosen.empty()) {
        openPath(chosen);
    }
}

void ViewerWindow::reload() {
    if (m_document && m_document->hasFile()) {
        openPath(path());  // a card read from a reader has no file to read again
    }
}

void ViewerWindow::save() {
    if (!m_document->hasFile()) {
        saveAs();  // a card read from a reader is saved where the user says
        return;
    }
    const core::SaveResult result = m_document->save();
    if (const auto failure = viewer::SaveFailureText(Utf8(path()), result)) {
        showFailure(Wide(*failure));
        return;
    }
    showEdit();
    setNotice(Wide(core::SavedText(Utf8(FileNameOf(path())), false)));
}

void ViewerWindow::saveAs() {
    // The dialog asks before it accepts the name of a file that exists, the open one included.
    const SaveChoice choice = SaveDialogTyped(m_hwnd, Wide(viewer::SaveFilter()), kSaveAsTitle,
                                              dialogFolder(), FileNameOf(path()), kSaveAsFlags);
    if (choice.path.empty()) {
        return;
    }
    const fs::path target = viewer::SaveAsPath(fs::path(choice.path), choice.filter);
    if (!mayReplace(fs::path(choice.path), target, kSaveAsTitle)) {
        return;
    }
    const core::SaveResult result = m_document->saveAs(target);
    if (const auto failure = viewer::SaveFailureText(core::PathToDisplay(target), result)) {
        showFailure(Wide(*failure));
        return;
    }
    showEdit();
    setNotice(Wide(core::SavedText(Utf8(FileNameOf(path())), true)));
}

bool ViewerWindow::mayReplace(const fs::path& chosen, const fs::path& target,
                              const wchar_t* title) {
    const auto question = viewer::ReplaceQuestion(chosen, target);
    return !question || MessageBoxW(m_hwnd, Wide(*question).c_str(), title,
                                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void ViewerWindow::importFiles() {
    const std::vector<std::wstring> files = OpenFilesDialog(
        m_hwnd, Wide(viewer::ImportFilter()), L"Import saves or cards", dialogFolder());
    if (files.empty()) {
        return;
    }
    const std::vector<fs::path> paths(files.begin(), files.end());
    const viewer::ImportReport report = m_document->importFiles(paths);
    showEdit();
    showImport(report);
}

void ViewerWindow::showImport(const viewer::ImportReport& report) {
    if (report.imported > 0) {
        setNotice(Wide(core::ImportedText(report.imported)));
    }
    tell(viewer::ImportLines(report));
}

// Delete or Restore of the selected saves that it applies to; the rows stay selected.
void ViewerWindow::editSaves(core::Edit edit) {
    const std::vector<int> slots =
        viewer::SlotsFor(edit, m_document->card().model, selectedSaves());
    if (slots.empty()) {
        return;
    }
    const std::vector<int> rows = m_list.selected();
    const viewer::EditReport report = edit == core::Edit::Delete ? m_document->deleteSaves(slots)
                                                                 : m_document->restoreSaves(slots);
    showEdit();
    m_list.select(rows);
    updateCommands();
    if (report.done > 0) {
        setNotice(Wide(m_document->undoName()));
    }
    tell(viewer::EditLines(report, edit));
}

void ViewerWindow::undo(bool back) {
    if (back) {
        m_document->undo();
    } else {
        m_document->redo();
    }
    showEdit();
}

void ViewerWindow::exportSaves() {
    const std::vector<int> slots = selectedSaves();
    if (slots.empty()) {
        return;
    }
    if (slots.size() == 1) {
        const auto name = viewer::ProposedExportName(*m_document, slots.front());
        if (const auto* refusal = std::get_if<core::TakeRefusal>(&name)) {
            tell({core::Describe(*refusal, slots.front())});
            return;
        }
        const std::wstring proposed = Wide(std::get<std::string>(name));
        const SaveChoice choice =
            SaveDialogTyped(m_hwnd, Wide(viewer::ExportFilter()), kExportTitle, dialogFolder(),
                            proposed, kSaveAsFlags);
        if (choice.path.empty()) {
            return;
        }
        const viewer::ExportChoice chosen =
            viewer::ExportChoiceFor(fs::path(choice.path), choice.filter);
        if (!mayReplace(fs::path(choice.path), chosen.path, kExportTitle)) {
            return;
        }
        showExports({m_document->exportSaveAs(slots.front(), chosen.format, chosen.path)});
        return;
    }
    std::vector<std::wstring> formats;
    for (const std::string& format : viewer::ExportFormatNames()) {
        formats.push_back(Wide(format));
    }
    const FolderChoice into = ChooseFolderAndItem(m_hwnd, L"Export saves into", dialogFolder(),
                                                  L"The format of their files:", formats);
    const auto format = viewer::ExportFormatAt(into.item);
    if (into.folder.empty() || !format) {
        return;
    }
    showExports(m_document->exportSaves(slots, *format, fs::path(into.folder)));
}

void ViewerWindow::showExports(const std::vector<core::ExportNote>& notes) {
    if (const int written = viewer::WrittenCount(notes); written > 0) {
        setNotice(Wide(core::ExportedText(written)));
    }
    if (const auto text = viewer::ExportMessage(notes, viewer::CardName(*m_document, m_readFrom))) {
        showFailure(Wide(*text));
    }
}

// Files from Explorer: imported into the card shown, or one opened as the card to show.
void ViewerWindow::dropFiles(HDROP drop) {
    std::vector<fs::path> files;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
        if (!path.empty()) {
            files.emplace_back(path);
        }
    }
    DragFinish(drop);
    SetForegroundWindow(m_hwnd);
    switch (viewer::MeaningOfDrop(m_document.has_value(), files.size())) {
        case viewer::DropMeaning::Open:
            openPath(files.front().wstring());
            break;
        case viewer::DropMeaning::Import: {
            const viewer::ImportReport report = m_document->importFiles(files);
            showEdit();
            showImport(report);
            break;
        }
        case viewer::DropMeaning::Nothing:
            break;
    }
}

void ViewerWindow::copyRows() {
    const std::vector<int> picked = m_list.picked();
    if (picked.empty()) {
        return;
    }
    const std::wstring text = ClipboardText(viewer::CopyText(m_list.rows(), picked));
    if (!OpenClipboard(m_hwnd)) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* data = GlobalLock(memory)) {
            std::memcpy(data, text.c_str(), bytes);
            GlobalUnlock(memory);
            // The clipboard owns the memory once it takes it.
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
                GlobalFree(memory);
            }
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void ViewerWindow::showProblems() {
    MessageBoxW(m_hwnd, Wide(viewer::ProblemsText(m_document->shown())).c_str(),
                Wide(title(false)).c_str(), MB_OK | MB_ICONINFORMATION);
}

LRESULT ViewerWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (FindCommand(LOWORD(wParam)) != nullptr) {
                run(static_cast<Command>(LOWORD(wParam)));
            }
            return 0;
        case WM_NOTIFY: {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            LRESULT result = 0;
            if (header.hwndFrom == m_list.handle() && header.code == LVN_ITEMCHANGED) {
                const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
                if ((change.uChanged & LVIF_STATE) != 0 &&
                    ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
                    updateCommands();
                }
            }
            if (m_list.onNotify(header, result)) {
                return result;
            }
            if (header.hwndFrom == m_status && header.code == NM_CLICK &&
                reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec == kHealthPart) {
                run(Command::Problems);
            }
            return 0;
        }
        case WM_DROPFILES:
            dropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        // Before a menu opens, and before a key runs its command: the commands as they are now.
        case WM_INITMENU:
            updateCommands();
            return 0;
        case WM_SIZE:
            placeControls();
            return 0;
        case WM_SETFOCUS:
            SetFocus(m_list.handle());
            return 0;
        case WM_DPICHANGED: {
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            layOut(HIWORD(wParam));
            SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            if (changesSettled()) {
                DestroyWindow(m_hwnd);
            }
            return 0;
        // Log-off and shutdown ask as closing does, and wait for the card's changes to be saved
        // or given up; Cancel, or a save that fails, keeps the session.
        case WM_QUERYENDSESSION:
            return changesSettled() ? TRUE : FALSE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

int RunViewerProgram() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // The card the command line names (as Explorer does, "cardview.exe" "%1"); the rest is not
    // looked at.
    const std::wstring path = arguments != nullptr && count > 1 ? arguments[1] : L"";
    LocalFree(arguments);

    ViewerWindow window;
    if (!window.create()) {
        return 1;
    }
    // The card is in the window before it shows, which then shows at the card's size.
    const std::optional<std::wstring> failure = path.empty() ? std::nullopt : window.load(path);
    window.show(SW_SHOWNORMAL);
    if (failure) {
        window.showFailure(*failure);
    }
    return RunMessageLoop(nullptr,
                          [&window](const MSG& message) { return window.preTranslate(message); });
}

}  // namespace win32
