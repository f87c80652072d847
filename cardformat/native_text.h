#pragma once

// The platform's text converters behind one small interface: the C library's iconv, or
// MultiByteToWideChar on Windows.

#include <string>

#include "cardformat/card_format.h"

namespace cardformat::native {

enum class CodePage { ShiftJis932, Windows1252 };

// The code points of `bytes`. A byte sequence that does not decode gives U+FFFD, and decoding
// goes on after its first byte. Where the platform has no converter for the code page, every
// byte past ASCII gives U+FFFD.
std::u32string decode(CodePage page, ByteView bytes);

bool isValidUtf8(ByteView bytes);

}  // namespace cardformat::native
