#pragma once

// Numbers of the resources compiled into every program (read by the resource compiler as well).

// Icon groups: the program's own (the one the file shows), and the two icons by name.
#define MEMCARD_ICON_PROGRAM 1
#define MEMCARD_ICON_A 2
#define MEMCARD_ICON_B 3

// PNG pictures, as RCDATA; each @2x one directly after its 1x one.
#define MEMCARD_PNG_BLEEM 101
#define MEMCARD_PNG_VGS 103
#define MEMCARD_PNG_DEXDRIVE 105
#define MEMCARD_PNG_SELECTOR_BACKGROUND 107
