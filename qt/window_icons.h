#pragma once

// The icon a program's windows show, as its row names it.

#include <QIcon>

#include "converter/profiles.h"

namespace converter {

QIcon WindowIconPicture(WindowIcon icon);

}  // namespace converter
