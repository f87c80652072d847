#include "win32/slot_list.h"

#include <algorithm>
#include <cstring>

#include "viewer/icon_pace.h"
#include "win32/text.h"

namespace win32 {

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kIconTimer = 0x4D43;  // the list's own timers are its control's
constexpr COLORREF kDamagedBackground = RGB(255, 221, 214);
// A list view leaves this much between an item's icon and its text.
constexpr int kIconGap = 4;

std::wstring Column(const viewer::SlotRow& row, viewer::Column column) {
    return Wide(row[column]);
}

}  // namespace

int IconSide(UINT dpi) {
    const int multiple = static_cast<int>(2 * dpi / USER_DEFAULT_SCREEN_DPI);
    return 16 * std::max(1, multiple);
}

std::vector<std::uint32_t> EnlargeIcon(const viewer::IconPixels& pixels, int side) {
    constexpr int kConsoleSide = static_cast<int>(cardformat::kIconSide);
    std::vector<std::uint32_t> enlarged(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
        const int from = (2 * y + 1) * kConsoleSide / (2 * side);
        for (int x = 0; x < side; ++x) {
            const int column = (2 * x + 1) * kConsoleSide / (2 * side);
            enlarged[static_cast<std::size_t>(y) * side + x] =
                pixels[static_cast<std::size_t>(from * kConsoleSide + column)];
        }
    }
    return enlarged;
}

RowLook LookOf(const viewer::SlotRow& row) {
    const bool secondary = row.use == cardformat::SlotUse::LaterBlock ||
                           row.use == cardformat::SlotUse::Free || row.deleted;
    return {secondary, !row.problems.empty()};
}

std::wstring TipText(const viewer::SlotRow& row) {
    std::wstring tip;
    for (const std::string& problem : row.problems) {
        tip.append(tip.empty() ? L"" : L"\n").append(Wide(problem));
    }
    return tip.empty() ? Column(row, viewer::Column::Comment) : tip;
}

std::wstring ColumnHeader(int column) {
    if (column == static_cast<int>(viewer::Column::Icon)) {
        return L"Slot";
    }
    return Wide(viewer::ColumnTitle(static_cast<viewer::Column>(column)));
}

std::wstring CellText(const viewer::SlotRow& row, int column) {
    if (column == static_cast<int>(viewer::Column::Icon)) {
        return std::to_wstring(row.slot);
    }
    return Column(row, static_cast<viewer::Column>(column));
}

std::array<int, viewer::kColumnCount> ColumnWidths(
    const std::vector<viewer::SlotRow>& rows, const std::function<int(std::wstring_view)>& measure,
    int iconSide, int averageCharacter) {
    std::array<int, viewer::kColumnCount> widths{};
    for (int column = 0; column < viewer::kColumnCount; ++column) {
        int width = measure(ColumnHeader(column));
        for (const viewer::SlotRow& row : rows) {
            int cell = measure(CellText(row, column));
            if (column == static_cast<int>(viewer::Column::Icon)) {
                cell += iconSide + kIconGap;
            }
            width = std::max(width, cell);
        }
        if (column == static_cast<int>(viewer::Column::Comment)) {
            width = std::min(width, kCommentCharacters * averageCharacter);
        }
        // The padding on both sides of a cell's text and of its header's.
        widths[static_cast<std::size_t>(column)] = width + 2 * averageCharacter;
    }
    return widths;
}

SlotList::~SlotList() {
    if (m_list != nullptr) {
        RemoveWindowSubclass(m_list, ListProc, kSubclassId);
    }
    if (m_images != nullptr) {
        ImageList_Destroy(m_images);
    }
}

bool SlotList::create(HWND parent, int id) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    m_list = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (m_list == nullptr) {
        return false;
    }
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    for (int column = 0; column < viewer::kColumnCount; ++column) {
        std::wstring header = ColumnHeader(column);
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        entry.fmt = column == static_cast<int>(viewer::Column::Blocks) ? LVCFMT_RIGHT : LVCFMT_LEFT;
        entry.cx = 80;
        entry.pszText = header.data();
        SendMessageW(m_list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&entry));
    }
    SetWindowSubclass(m_list, ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));

    // The tip is shown and hidden by the list itself, as the mouse rests on a row and leaves it.
    m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX, 0, 0,
                            0, 0, parent, nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = m_list;
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return true;
}

void SlotList::setDpi(UINT dpi, HFONT font) {
    m_dpi = dpi;
    m_font = font;
    SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(m_tip, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // Lines break at the line ends of the text, and where a line would be wider than this.
    SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, MulDiv(480, static_cast<int>(dpi), 96));
    makeIcons();
    fitColumns();
}

void SlotList::show(const cardformat::CardFile& file) {
    hideTip();
    m_rows = viewer::RowsOf(file);
    m_texts.assign(m_rows.size(), {});
    m_icons.assign(m_rows.size(), {});
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        for (int column = 0; column < viewer::kColumnCount; ++column) {
            m_texts[i][static_cast<std::size_t>(column)] = CellText(m_rows[i], column);
        }
        if (m_rows[i].use == cardformat::SlotUse::FirstBlock) {
            const cardformat::Save& save = file.card.model.saves.at(*m_rows[i].save);
            for (std::size_t frame = 0; frame < save.iconFrames.size(); ++frame) {
                m_icons[i].frames.push_back(viewer::IconFramePixels(save, frame));
            }
        }
    }
    makeIcons();

    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = static_cast<int>(i);
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.iImage = I_IMAGECALLBACK;
        SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    LVITEMW focus{};
    focus.stateMask = LVIS_FOCUSED;
    focus.state = LVIS_FOCUSED;
    SendMessageW(m_list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
    fitColumns();
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);

    m_shownSince = GetTickCount64();
    showTime();
}

void SlotList::makeIcons() {
    const int side = IconSide(m_dpi);
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR32, 0, 16);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    for (RowIcon& icon : m_icons) {
        icon.firstImage = -1;
        for (const viewer::IconPixels& frame : icon.frames) {
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bitmap == nullptr) {
                break;
            }
            const std::vector<std::uint32_t> pixels = EnlargeIcon(frame, side);
            std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
            const int index = ImageList_Add(images, bitmap, nullptr);
            DeleteObject(bitmap);
            if (icon.firstImage < 0) {
                icon.firstImage = index;
            }
        }
    }
    // The list shares the image list (LVS_SHAREIMAGELISTS): it stays this object's to destroy.
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    if (m_images != nullptr) {
        ImageList_Destroy(m_images);
    }
    m_images = images;
}

void SlotList::fitColumns() {
    HDC dc = GetDC(m_list);
    HGDIOBJ oldFont =
        SelectObject(dc, m_font != nullptr ? m_font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const auto measure = [dc](std::wstring_view text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const auto widths = ColumnWidths(m_rows, measure, IconSide(m_dpi), metrics.tmAveCharWidth);
    SelectObject(dc, oldFont);
    ReleaseDC(m_list, dc);
    for (int column = 0; column < viewer::kColumnCount; ++column) {
        SendMessageW(m_list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column),
                     widths[static_cast<std::size_t>(column)]);
    }
}

SIZE SlotList::wholeSize() const {
    int width = 0;
    for (int column = 0; column < viewer::kColumnCount; ++column) {
        width += static_cast<int>(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, column, 0));
    }
    RECT header{};
    GetWindowRect(reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0)), &header);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int rowHeight = row.bottom - row.top;
    // The list's frame and a vertical scroll bar, should the window be too short.
    const int frame = 2 * GetSystemMetricsForDpi(SM_CXEDGE, m_dpi);
    return {width + frame + GetSystemMetricsForDpi(SM_CXVSCROLL, m_dpi),
            (header.bottom - header.top) + static_cast<int>(m_rows.size()) * rowHeight + frame};
}

std::vector<int> SlotList::selected() const {
    std::vector<int> rows;
    int index = -1;
    while ((index = static_cast<int>(
                SendMessageW(m_list, LVM_GETNEXTITEM, index, LVNI_SELECTED))) >= 0) {
        rows.push_back(index);
    }
    return rows;
}

std::vector<int> SlotList::picked() const {
    std::vector<int> rows = selected();
    if (rows.empty()) {
        const int focused =
            static_cast<int>(SendMessageW(m_list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
        if (focused >= 0) {
            rows.push_back(focused);
        }
    }
    return rows;
}

void SlotList::selectAll() {
    LVITEMW all{};
    all.stateMask = LVIS_SELECTED;
    all.state = LVIS_SELECTED;
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
}

void SlotList::select(const std::vector<int>& rows) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED;
    SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(&none));
    for (const int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
            continue;
        }
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | (row == rows.front() ? LVIS_FOCUSED : 0u);
        item.state = item.stateMask;
        SendMessageW(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }
}

void SlotList::showTime() {
    const auto elapsed = static_cast<std::int64_t>(GetTickCount64() - m_shownSince);
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        RowIcon& icon = m_icons[i];
        counts.push_back(icon.frames.size());
        const std::size_t frame = viewer::IconFrameAt(icon.frames.size(), elapsed);
        if (frame != icon.shown) {
            icon.shown = frame;
            SendMessageW(m_list, LVM_REDRAWITEMS, i, static_cast<LPARAM>(i));
        }
    }
    if (const auto wait = viewer::NextIconChange(counts, elapsed)) {
        SetTimer(m_list, kIconTimer, static_cast<UINT>(*wait), nullptr);
    } else {
        KillTimer(m_list, kIconTimer);
    }
}

int SlotList::rowAt(POINT point) const {
    LVHITTESTINFO hit{};
    hit.pt = point;
    return static_cast<int>(SendMessageW(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void SlotList::showTip() {
    if (m_hoverRow < 0 || static_cast<std::size_t>(m_hoverRow) >= m_rows.size()) {
        return;
    }
    m_tipText = TipText(m_rows[static_cast<std::size_t>(m_hoverRow)]);
    if (m_tipText.empty()) {
        return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_list;
    tool.uId = 1;
    tool.lpszText = m_tipText.data();
    SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Below the pointer, clear of its arrow.
    POINT at{};
    GetCursorPos(&at);
    at.y += MulDiv(20, static_cast<int>(m_dpi), 96);
    SendMessageW(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void SlotList::hideTip() {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = m_list;
    tool.uId = 1;
    SendMessageW(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK SlotList::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR self) {
    auto* list = reinterpret_cast<SlotList*>(self);
    if (message == WM_TIMER && wParam == kIconTimer) {
        list->showTime();
        return 0;
    }
    if (message == WM_NCDESTROY) {
        // The list goes with its parent: nothing of it is touched again.
        KillTimer(hwnd, kIconTimer);
        RemoveWindowSubclass(hwnd, ListProc, kSubclassId);
        list->m_list = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    list->watchPointer(message, lParam);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The tip follows the pointer; the list handles every message as well.
void SlotList::watchPointer(UINT message, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: {
            const int row =
                rowAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            if (row != m_hoverRow) {
                hideTip();
                m_hoverRow = row;
                TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, m_list, HOVER_DEFAULT};
                TrackMouseEvent(&track);
            }
            break;
        }
        case WM_MOUSEHOVER:
            showTip();
            break;
        case WM_MOUSELEAVE:
        case WM_MOUSEWHEEL:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_KEYDOWN:
            hideTip();
            if (message == WM_MOUSELEAVE) {
                m_hoverRow = -1;
            }
            break;
        default:
            break;
    }
}

bool SlotList::onNotify(const NMHDR& header, LRESULT& result) {
    if (header.hwndFrom != m_list) {
        return false;
    }
    result = 0;
    if (header.code == LVN_GETDISPINFOW) {
        LVITEMW& item =
            const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
        if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= m_rows.size()) {
            return true;
        }
        const auto row = static_cast<std::size_t>(item.iItem);
        if ((item.mask & LVIF_TEXT) != 0 && item.iSubItem >= 0 &&
            item.iSubItem < viewer::kColumnCount && item.cchTextMax > 0) {
            lstrcpynW(item.pszText, m_texts[row][static_cast<std::size_t>(item.iSubItem)].c_str(),
                      item.cchTextMax);
        }
        if ((item.mask & LVIF_IMAGE) != 0) {
            const RowIcon& icon = m_icons[row];
            item.iImage = icon.firstImage >= 0 && item.iSubItem == 0
                              ? icon.firstImage + static_cast<int>(icon.shown)
                              : I_IMAGENONE;
        }
        return true;
    }
    if (header.code == NM_CUSTOMDRAW) {
        auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
                   draw.nmcd.dwItemSpec < m_rows.size()) {
            const RowLook look = LookOf(m_rows[draw.nmcd.dwItemSpec]);
            if (look.secondary) {
                draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            }
            if (look.damaged) {
                draw.clrTextBk = kDamagedBackground;
            }
            result = CDRF_NEWFONT;
        }
        return true;
    }
    return true;
}

}  // namespace win32
