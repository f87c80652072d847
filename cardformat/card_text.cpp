#include "cardformat/card_text.h"

#include <algorithm>

#include "cardformat/native_text.h"

namespace cardformat {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFirstFullWidth = 0xFF01;  // FULLWIDTH EXCLAMATION MARK, for '!'
constexpr char32_t kLastFullWidth = 0xFF5E;   // FULLWIDTH TILDE, for '~'
constexpr char32_t kFullWidthShift = kFirstFullWidth - U'!';

ByteView untilNul(ByteView bytes) {
    return bytes.first(static_cast<std::size_t>(
        std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) - bytes.begin()));
}

void appendUtf8(std::string& out, char32_t c) {
    const auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = kReplacement;
    }
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | c >> 6);
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | c >> 12);
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | c >> 18);
        put(0x80 | (c >> 12 & 0x3F));
        put(0x80 | (c >> 6 & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string decodeTitle(ByteView shiftJis) {
    const ByteView bytes = untilNul(shiftJis);
    // Shift-JIS (code page 932) reads ASCII as ASCII: most titles need no converter.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte < 0x80; });
    const std::u32string codes = ascii ? std::u32string(bytes.begin(), bytes.end())
                                       : native::decode(native::CodePage::ShiftJis932, bytes);
    std::string title;
    for (char32_t c : codes) {
        if (c >= kFirstFullWidth && c <= kLastFullWidth) {
            c -= kFullWidthShift;
        } else if (c == kIdeographicSpace) {
            c = U' ';
        }
        appendUtf8(title, c);
    }
    title.erase(title.find_last_not_of(' ') + 1);
    return title;
}

std::string decodeComment(ByteView bytes) {
    const ByteView text = untilNul(bytes);
    if (native::isValidUtf8(text)) {
        return std::string(text.begin(), text.end());
    }
    std::string comment;
    for (char32_t c : native::decode(native::CodePage::Windows1252, text)) {
        // Windows maps the undefined bytes to the C1 controls that iconv refuses: neither is text.
        if (c >= 0x80 && c <= 0x9F) {
            c = kReplacement;
        }
        appendUtf8(comment, c);
    }
    return comment;
}

}  // namespace cardformat
