#pragma once

// The viewer's list of a card's 15 slots: a report-view list over viewer::RowsOf, each save's
// icon in its first block's row, animated at the console's pace, the rows that are not a save in
// use greyed, the damaged ones tinted with their problems in a tip. It shows a card value: the
// window hands it the card again whenever the card changes.

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_file.h"
#include "viewer/card_rows.h"
#include "viewer/icon_pixels.h"

namespace win32 {

// The side of the icons on a screen of `dpi` dots per inch: twice the console's 16 pixels at 96,
// and a whole number of screen pixels for each of the console's, so that they stay sharp: the
// largest multiple of 16 not above 32 * dpi / 96, and 16 at least.
int IconSide(UINT dpi);

// A 16x16 icon frame enlarged to `side` pixels square, each pixel the console's pixel under its
// centre: top-down 0xAARRGGBB, as a 32-bit DIB holds it (a transparent pixel is all zero, as
// premultiplied alpha wants).
std::vector<std::uint32_t> EnlargeIcon(const viewer::IconPixels& pixels, int side);

// How a row reads: greyed when it is secondary to the saves in use (a later block, a deleted save,
// a free slot), tinted when it has a problem.
struct RowLook {
    bool secondary = false;
    bool damaged = false;
    bool operator==(const RowLook&) const = default;
};
RowLook LookOf(const viewer::SlotRow& row);

// A row's tip: its problems, one a line; else its comment, which its column may cut short; else
// nothing.
std::wstring TipText(const viewer::SlotRow& row);

// The first column holds the icon and the slot number, the others the rows' texts.
std::wstring ColumnHeader(int column);
std::wstring CellText(const viewer::SlotRow& row, int column);

// A comment runs to 255 characters: its column shows this many at most, its tip the rest.
inline constexpr int kCommentCharacters = 40;

// The columns' widths in pixels: each as wide as its header and every text of the rows
// (`measure` gives a text's width), the first one the icon's too, the comment's no wider than
// kCommentCharacters average characters, each with room for the cell's padding.
std::array<int, viewer::kColumnCount> ColumnWidths(
    const std::vector<viewer::SlotRow>& rows, const std::function<int(std::wstring_view)>& measure,
    int iconSide, int averageCharacter);

class SlotList {
  public:
    SlotList() = default;
    ~SlotList();
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    // Creates the list as child `id` of `parent`; false when it could not be made.
    bool create(HWND parent, int id);
    HWND handle() const { return m_list; }

    // The icons' size and the font for a screen of `dpi` dots per inch; the columns fit again.
    // The font stays the caller's.
    void setDpi(UINT dpi, HFONT font);
    // Shows the card's 15 slots in place of what was shown; the icons start at their first
    // frame, the keys at the first row, and nothing is selected.
    void show(const cardformat::CardFile& file);
    const std::vector<viewer::SlotRow>& rows() const { return m_rows; }

    // The selected rows (0-14), or the one the keys are on when none is.
    std::vector<int> picked() const;
    // The selected rows alone.
    std::vector<int> selected() const;
    void selectAll();
    // Selects `rows` (0-14) alone, the keys on the first of them.
    void select(const std::vector<int>& rows);
    // The size that shows every row and column whole, scroll bar included.
    SIZE wholeSize() const;

    // A WM_NOTIFY the parent got; true, with what to return, when it was the list's.
    bool onNotify(const NMHDR& header, LRESULT& result);

  private:
    static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    void watchPointer(UINT message, LPARAM lParam);
    void makeIcons();
    void fitColumns();
    void showTime();
    void hideTip();
    void showTip();
    int rowAt(POINT point) const;

    struct RowIcon {
        std::vector<viewer::IconPixels> frames;
        int firstImage = -1;  // in the image list
        std::size_t shown = 0;
    };

    HWND m_list = nullptr;
    HWND m_tip = nullptr;
    HIMAGELIST m_images = nullptr;
    HFONT m_font = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    std::vector<viewer::SlotRow> m_rows;
    std::vector<std::array<std::wstring, viewer::kColumnCount>> m_texts;
    std::vector<RowIcon> m_icons;
    ULONGLONG m_shownSince = 0;  // GetTickCount64 when the card was shown
    int m_hoverRow = -1;
    std::wstring m_tipText;
};

}  // namespace win32
