#pragma once

// The windows speak UTF-16; the core speaks UTF-8. Texts cross between them here, so that a path
// in any script survives the trip both ways.

#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

std::wstring Wide(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view wide);

// The text of a window or control, asked for by message so that it also works across processes.
std::wstring WindowText(HWND window);

}  // namespace win32
