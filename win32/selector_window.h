#pragma once

// The selector's window: three format toggles on the corners of a triangle, a status label and
// an Exit button, cut to the outline of its background picture. The choice logic is
// ToolSelector's; the window only shows and forwards.

#include <windows.h>

#include <array>

#include "selector/tool_selector.h"
#include "win32/pictures.h"

namespace win32 {

class formFrontEnd final : public selector::SelectorView {
  public:
    formFrontEnd();
    ~formFrontEnd() override;
    formFrontEnd(const formFrontEnd&) = delete;
    formFrontEnd& operator=(const formFrontEnd&) = delete;

    // Creates the window, shaped and centred, and shows it; false when it could not be made.
    bool open();
    HWND handle() const { return m_hwnd; }
    // Esc and Alt+X press Exit, whichever control has the focus.
    bool preTranslate(const MSG& message);

    // SelectorView.
    bool toggleDown(int index) const override;
    void setToggle(int index, bool down) override;
    void setStatusText(std::string_view text) override;
    void showMessage(const std::string& text, const std::string& title) override;
    std::string programFolder() const override;
    void startProgram(const std::string& path, const std::string& workingFolder) override;

    // Cuts away every pixel of the background picture in `TransparentColor` (0xRRGGBB).
    void ShapeToFormPicture(unsigned TransparentColor);
    // Hands a drag of the window to the window system.
    void MoveForm();
    void Command1_Click();

  private:
    template <class Window>
    friend LRESULT CALLBACK RouteToWindow(HWND, UINT, WPARAM, LPARAM);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // Screen pixels to a picture pixel: whole numbers keep the outline on the picture's edges.
    void layOut(UINT dpi);
    void drawToggle(int index, const DRAWITEMSTRUCT& item) const;
    void drawExit(const DRAWITEMSTRUCT& item) const;

    selector::ToolSelector m_selector;
    Pixels m_background;
    Picture m_picture;
    std::array<std::array<Picture, 2>, selector::kToggleCount> m_formatPictures;
    HWND m_hwnd = nullptr;
    std::array<HWND, selector::kToggleCount> m_chkButton{};
    std::array<bool, selector::kToggleCount> m_down{};
    std::array<HFONT, selector::kToggleCount> m_toggleFonts{};
    HWND m_lblStatus = nullptr;
    HWND m_command1 = nullptr;  // Exit
    HFONT m_statusFont = nullptr;
    HFONT m_exitFont = nullptr;
    HBRUSH m_statusBrush = nullptr;
    int m_scale = 1;
};

// The selector's whole life: one instance per session, its window until it is closed.
int RunSelectorProgram();

}  // namespace win32
