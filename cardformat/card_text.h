#pragma once

// Text stored on a card or beside it, as a person reads it, in UTF-8.

#include <string>

#include "cardformat/card_format.h"

namespace cardformat {

// A save's title: Shift-JIS as the games wrote it (Microsoft's code page 932), ending at its
// first NUL. Full-width ASCII forms read as the ASCII they stand for and the ideographic space as
// a space; kana and kanji stay; trailing spaces go. A byte sequence that does not decode reads
// as U+FFFD and the rest is decoded after its first byte.
std::string decodeTitle(ByteView shiftJis);

// A DexDrive comment, ending at its first NUL: UTF-8 when it is valid UTF-8, Windows-1252
// otherwise (where the five bytes that code page leaves undefined read as U+FFFD).
std::string decodeComment(ByteView bytes);

}  // namespace cardformat
