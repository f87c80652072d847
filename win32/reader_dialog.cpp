#include "win32/reader_dialog.h"

#include <commctrl.h>

#include <array>
#include <memory>

#include "core/describe.h"
#include "reader/outcome_text.h"
#include "viewer/window_texts.h"
#include "win32/list_font.h"
#include "win32/text.h"

namespace win32 {

namespace {

constexpr int kIdKind = 200;
constexpr int kIdPort = 201;
constexpr int kIdSlot = 202;
constexpr int kIdStatus = 203;
constexpr int kIdProgress = 204;
// Posted by the session's worker thread: its status has changed.
constexpr UINT kSessionChanged = WM_APP + 1;

// The dialog's size and its rows, at 96 dots per inch.
constexpr int kWidth = 440;
constexpr int kMargin = 12;
constexpr int kLabelWidth = 70;
constexpr int kRowHeight = 24;
constexpr int kRowGap = 8;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;

struct Dialog {
    HWND hwnd = nullptr;
    const std::optional<reader::ReaderChoice>* last = nullptr;
    const cardformat::Card* card = nullptr;
    std::string cardName;
    HFONT font = nullptr;
    std::unique_ptr<reader::ReaderSession> session;
    bool asked = false;
    ReaderRun run;

    std::wstring title() const {
        return card != nullptr ? L"Write Card to Reader" : L"Read Card from Reader";
    }
    HWND item(int id) const { return GetDlgItem(hwnd, id); }
    reader::ReaderKind kind() const {
        const auto index = SendMessageW(item(kIdKind), CB_GETCURSEL, 0, 0);
        const auto kinds = reader::ReaderKinds();
        return index >= 0 && static_cast<std::size_t>(index) < kinds.size()
                   ? kinds[static_cast<std::size_t>(index)]
                   : kinds.front();
    }
    reader::ReaderChoice choice() const {
        reader::ReaderChoice chosen;
        chosen.kind = kind();
        chosen.port = Utf8(WindowText(item(kIdPort)));
        if (IsWindowEnabled(item(kIdSlot))) {
            chosen.slot = static_cast<int>(SendMessageW(item(kIdSlot), CB_GETCURSEL, 0, 0)) + 1;
        }
        return chosen;
    }
    void say(const std::string& text) const { SetWindowTextW(item(kIdStatus), Wide(text).c_str()); }
};

int Scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

HWND AddControl(Dialog& dialog, const wchar_t* type, const std::wstring& text, DWORD style, int id,
                RECT place) {
    HWND control = CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                                   place.top, place.right - place.left, place.bottom - place.top,
                                   dialog.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialog.font), FALSE);
    return control;
}

// The slot is offered for a reader that has two.
void FollowKind(Dialog& dialog) {
    EnableWindow(dialog.item(kIdSlot), reader::SlotCount(dialog.kind()) > 1);
}

void Build(Dialog& dialog) {
    const UINT dpi = GetDpiForWindow(dialog.hwnd);
    const auto s = [dpi](int pixels) { return Scaled(pixels, dpi); };
    dialog.font = MakeMessageFont(dpi);
    SetWindowTextW(dialog.hwnd, dialog.title().c_str());

    int y = kMargin;
    const int fieldLeft = kMargin + kLabelWidth;
    const int fieldRight = kWidth - kMargin;
    const auto row = [&](const wchar_t* label, const wchar_t* type, DWORD style, int id) {
        AddControl(dialog, WC_STATICW, label, SS_LEFT, -1,
                   {s(kMargin), s(y + 4), s(fieldLeft - 4), s(y + kRowHeight)});
        // A combo box's height includes its list.
        HWND field = AddControl(dialog, type, L"", style | WS_TABSTOP | WS_VSCROLL, id,
                                {s(fieldLeft), s(y), s(fieldRight), s(y + 200)});
        y += kRowHeight + kRowGap;
        return field;
    };
    HWND kind = row(L"R&eader:", WC_COMBOBOXW, CBS_DROPDOWNLIST, kIdKind);
    HWND port = row(L"&Port:", WC_COMBOBOXW, CBS_DROPDOWN | CBS_AUTOHSCROLL, kIdPort);
    HWND slot = row(L"&Slot:", WC_COMBOBOXW, CBS_DROPDOWNLIST, kIdSlot);
    for (const reader::ReaderKind each : reader::ReaderKinds()) {
        SendMessageW(kind, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(reader::DisplayName(each)).c_str()));
    }
    for (const std::string& name : reader::ListSerialPorts()) {
        SendMessageW(port, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    }
    for (const wchar_t* number : {L"1", L"2"}) {
        SendMessageW(slot, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number));
    }
    int kindIndex = 0;
    int slotIndex = 0;
    if (*dialog.last) {
        const reader::ReaderChoice& last = **dialog.last;
        const auto kinds = reader::ReaderKinds();
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            kindIndex = kinds[i] == last.kind ? static_cast<int>(i) : kindIndex;
        }
        slotIndex = last.slot.value_or(1) - 1;
        SetWindowTextW(port, Wide(last.port).c_str());
    } else if (SendMessageW(port, CB_GETCOUNT, 0, 0) > 0) {
        SendMessageW(port, CB_SETCURSEL, 0, 0);
    }
    SendMessageW(kind, CB_SETCURSEL, static_cast<WPARAM>(kindIndex), 0);
    SendMessageW(slot, CB_SETCURSEL, static_cast<WPARAM>(slotIndex), 0);

    AddControl(dialog, WC_STATICW, L"", SS_LEFT, kIdStatus,
               {s(kMargin), s(y), s(fieldRight), s(y + 2 * kRowHeight)});
    y += 2 * kRowHeight + kRowGap;
    HWND progress = AddControl(dialog, PROGRESS_CLASSW, L"", 0, kIdProgress,
                               {s(kMargin), s(y), s(fieldRight), s(y + 18)});
    SendMessageW(progress, PBM_SETRANGE32, 0, reader::kFrameCount);
    y += 18 + 2 * kRowGap;
    const int cancelLeft = fieldRight - kButtonWidth;
    const int startLeft = cancelLeft - kRowGap - kButtonWidth;
    AddControl(dialog, WC_BUTTONW, dialog.card != nullptr ? L"&Write" : L"&Read",
               BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
               {s(startLeft), s(y), s(startLeft + kButtonWidth), s(y + kButtonHeight)});
    AddControl(dialog, WC_BUTTONW, L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
               {s(cancelLeft), s(y), s(fieldRight), s(y + kButtonHeight)});
    y += kButtonHeight + kMargin;

    RECT frame{0, 0, s(kWidth), s(y)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongW(dialog.hwnd, GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongW(dialog.hwnd, GWL_EXSTYLE)),
                             dpi);
    SetWindowPos(dialog.hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    FollowKind(dialog);
}

void Start(Dialog& dialog) {
    if (dialog.session) {
        return;
    }
    const reader::ReaderChoice chosen = dialog.choice();
    auto settings = reader::SettingsFor(chosen);
    if (const auto* refusal = std::get_if<reader::ChoiceRefusal>(&settings)) {
        dialog.say(reader::Describe(*refusal, chosen.kind));
        return;
    }
    for (const int id : {kIdKind, kIdPort, kIdSlot, IDOK}) {
        EnableWindow(dialog.item(id), FALSE);
    }
    SetFocus(dialog.item(IDCANCEL));
    // Told on the worker thread; the dialog looks on its own. A note to a dialog that has gone
    // is dropped.
    HWND hwnd = dialog.hwnd;
    auto changed = [hwnd] { PostMessageW(hwnd, kSessionChanged, 0, 0); };
    auto& ready = std::get<reader::ReaderSettings>(settings);
    dialog.session =
        dialog.card != nullptr
            ? reader::ReaderSession::StartWrite(std::move(ready), *dialog.card, changed)
            : reader::ReaderSession::StartRead(std::move(ready), changed);
}

void Refresh(Dialog& dialog) {
    if (!dialog.session) {
        return;
    }
    const reader::ReaderSession::Status status = dialog.session->status();
    HWND progress = dialog.item(kIdProgress);
    SendMessageW(progress, PBM_SETRANGE32, 0, status.progress.total);
    SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(status.progress.done), 0);
    if (!status.finished) {
        dialog.say(reader::ProgressText(status.progress, dialog.kind()));
    }
    if (!status.question.empty() && !dialog.asked) {
        dialog.asked = true;  // the question's own message loop brings more notes
        const std::wstring question =
            Wide(reader::LossText(dialog.cardName, status.question, core::Audience::Window));
        dialog.session->answer(MessageBoxW(dialog.hwnd, question.c_str(),
                                           Wide(viewer::kViewerName).c_str(),
                                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES);
    }
    if (status.finished) {
        dialog.run.outcome = dialog.session->outcome();
        dialog.session.reset();
        dialog.run.choice = dialog.choice();
        EndDialog(dialog.hwnd, IDOK);
    }
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            dialog = reinterpret_cast<Dialog*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            dialog->hwnd = hwnd;
            Build(*dialog);
            return TRUE;
        case WM_COMMAND:
            if (dialog == nullptr) {
                return FALSE;
            }
            switch (LOWORD(wParam)) {
                case IDOK:
                    Start(*dialog);
                    return TRUE;
                case IDCANCEL:
                    // A run stops first; the dialog ends once it has.
                    if (dialog->session) {
                        dialog->session->cancel();
                        dialog->say("Cancelling...");
                    } else {
                        dialog->run.choice = dialog->choice();
                        EndDialog(hwnd, IDCANCEL);
                    }
                    return TRUE;
                case kIdKind:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        FollowKind(*dialog);
                    }
                    return TRUE;
                default:
                    return FALSE;
            }
        case kSessionChanged:
            if (dialog != nullptr) {
                Refresh(*dialog);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

ReaderRun RunReaderDialog(HWND owner, const std::optional<reader::ReaderChoice>& last,
                          const cardformat::Card* card, const std::string& cardName) {
    Dialog dialog;
    dialog.last = &last;
    dialog.card = card;
    dialog.cardName = cardName;
    // A template without controls: the dialog makes its own at the screen's density.
    alignas(DWORD) std::array<WORD, 12> blank{};
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    blank[0] = LOWORD(kStyle);
    blank[1] = HIWORD(kStyle);
    blank[7] = 200;  // cx and cy in dialog units, until the dialog sizes itself
    blank[8] = 100;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(blank.data()), owner, DialogProc,
                            reinterpret_cast<LPARAM>(&dialog));
    // Were the dialog to end some other way, the session stops before its window's note goes.
    dialog.session.reset();
    if (dialog.font != nullptr) {
        DeleteObject(dialog.font);
    }
    return dialog.run;
}

}  // namespace win32
