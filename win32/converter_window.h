#pragma once

// The window of every converter program, set up from the program's profile row: the conversion
// flows see it only through SingleFileView.

#include <windows.h>

#include <array>

#include "converter/profiles.h"
#include "converter/single_file.h"
#include "win32/pictures.h"

namespace win32 {

class ConverterWindow final : public converter::SingleFileView {
  public:
    explicit ConverterWindow(const converter::ConverterProfile& profile);
    ~ConverterWindow() override;
    ConverterWindow(const ConverterWindow&) = delete;
    ConverterWindow& operator=(const ConverterWindow&) = delete;

    // Creates the window, centred on its screen, and shows it; false when it could not be made.
    bool open();
    HWND handle() const { return m_hwnd; }
    // Keys the window takes before the dialog navigation does: Enter runs the default button.
    bool preTranslate(const MSG& message);

    // What the conversion flows use of the window.
    std::string sourceText() const override;
    void btnSource_Click() override;
    void setStatusText(const std::string& text) override;
    void repaintNow() override;
    std::string caption() const override;
    std::string description() const override;
    void showMessage(const std::string& text, const std::string& title) override;
    std::string SaveDialog(const std::string& filter, const std::string& title,
                           const std::string& initDir, const std::string& defaultFilename) override;

    void btnStart_Click();
    void Label2_Click();

  private:
    template <class Window>
    friend LRESULT CALLBACK RouteToWindow(HWND, UINT, WPARAM, LPARAM);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // Places the controls and sizes the window for `dpi` dots per inch.
    void layOut(UINT dpi);
    void drawStartButton(const DRAWITEMSTRUCT& item) const;
    void drawImage1(const DRAWITEMSTRUCT& item) const;

    const converter::ConverterProfile& m_profile;
    HWND m_hwnd = nullptr;
    HWND m_label1 = nullptr;
    HWND m_txtSource = nullptr;
    HWND m_btnSource = nullptr;
    HWND m_image1 = nullptr;
    HWND m_label3 = nullptr;  // the status line
    HWND m_btnStart = nullptr;
    HWND m_label2 = nullptr;  // the credit line
    HWND m_toolTip = nullptr;
    HFONT m_font = nullptr;
    HFONT m_creditFont = nullptr;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // 1x and 2x pictures of the source (Image1) and the target (on Convert).
    std::array<Picture, 2> m_sourcePicture;
    std::array<Picture, 2> m_targetPicture;
};

// A converter program's whole life: its window until it is closed.
int RunConverterProgram(const converter::ConverterProfile& profile);

}  // namespace win32
