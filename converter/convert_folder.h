#pragma once

// The Convert action of the batch converters: every card of the source format in the folder of
// the path box, converted beside its source, the count shown as it grows and at the end.

#include "converter/converter_view.h"
#include "core/direction.h"

namespace converter {

void ConvertFolder(ConverterView& view, const core::ConversionDirection& direction);

}  // namespace converter
