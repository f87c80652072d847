#pragma once

// Windows of fixed size that a window system maximises all the same.

class QApplication;

namespace ui {

// Keeps every window of fixed size of the program (converter windows, message boxes) at its size
// when the window system maximises it or makes it full screen anyway.
//
// Under Wayland, Qt draws the title bar itself where the compositor does not, and that title bar
// always has a maximise button. Weston maximises a window whatever its size limits say and then
// requires it to fill the screen: a window that kept its size would be ended by the compositor,
// taking the program with it. So a window asked to maximise may grow while the window system
// holds it maximised, asks at once to be normal again, and gets its fixed size back then (or after
// a second, where the window system refused to maximise it).
void GuardFixedSizeWindows(QApplication& app);

}  // namespace ui
