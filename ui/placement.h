#pragma once

class QWidget;

namespace ui {

// Shows a top-level window centred on the screen, the window manager's frame included. Where the
// window system places windows itself (Wayland), the request is only a wish.
void ShowCentred(QWidget& window);

}  // namespace ui
