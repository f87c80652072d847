#pragma once

namespace ui {

// The programs remember nothing between runs. Qt's own file dialog keeps its history and last
// folder in the user's settings; this points the settings where no file can be, so that they
// are neither read nor written. Call it before the first window.
void KeepNoSettings();

}  // namespace ui
