#include "cardformat/native_text.h"

#include <array>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>

#include <iconv.h>
#endif

namespace cardformat::native {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// What is left when no converter is at hand: ASCII, and U+FFFD for every other byte.
std::u32string asciiOnly(ByteView bytes) {
    std::u32string text;
    for (const std::uint8_t byte : bytes) {
        text.push_back(byte < 0x80 ? char32_t{byte} : kReplacement);
    }
    return text;
}

}  // namespace

#ifdef _WIN32

namespace {

UINT windowsCodePage(CodePage page) {
    return page == CodePage::ShiftJis932 ? 932 : 1252;
}

void appendUtf16(std::u32string& text, const wchar_t* units, int count) {
    for (int i = 0; i < count; ++i) {
        const char32_t unit = static_cast<char16_t>(units[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count &&
            static_cast<char16_t>(units[i + 1]) >= 0xDC00 &&
            static_cast<char16_t>(units[i + 1]) <= 0xDFFF) {
            const char32_t low = static_cast<char16_t>(units[++i]);
            text.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            text.push_back(kReplacement);
        } else {
            text.push_back(unit);
        }
    }
}

// Whole `bytes` in one call when all of it decodes; false otherwise.
bool decodeWhole(UINT codePage, ByteView bytes, std::u32string& text) {
    const auto* in = reinterpret_cast<const char*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, length, nullptr, 0);
    if (units <= 0) {
        return false;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, length, wide.data(), units) !=
        units) {
        return false;
    }
    appendUtf16(text, wide.data(), units);
    return true;
}

}  // namespace

std::u32string decode(CodePage page, ByteView bytes) {
    const UINT codePage = windowsCodePage(page);
    std::u32string text;
    if (bytes.empty() || decodeWhole(codePage, bytes, text)) {
        return text;
    }
    if (!IsValidCodePage(codePage)) {
        return asciiOnly(bytes);
    }
    // One character at a time: a lead byte with its trail byte, or a single byte.
    std::size_t at = 0;
    while (at < bytes.size()) {
        const bool lead = IsDBCSLeadByteEx(codePage, bytes[at]) != 0;
        if (lead && at + 1 < bytes.size() && decodeWhole(codePage, bytes.subspan(at, 2), text)) {
            at += 2;
        } else if (!lead && decodeWhole(codePage, bytes.subspan(at, 1), text)) {
            at += 1;
        } else {
            text.push_back(kReplacement);
            at += 1;
        }
    }
    return text;
}

bool isValidUtf8(ByteView bytes) {
    std::u32string ignored;
    return bytes.empty() || decodeWhole(CP_UTF8, bytes, ignored);
}

#else

namespace {

// An iconv descriptor per code page and thread, opened on first use: opening one loads the
// converter's tables, which costs far more than a title's worth of decoding.
class Converter {
  public:
    explicit Converter(const char* from) : m_handle(iconv_open("UTF-32LE", from)) {}
    ~Converter() {
        if (usable()) {
            iconv_close(m_handle);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool usable() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Stops at the first byte sequence that does not decode; true when all of `bytes` decoded.
    bool run(ByteView& bytes, std::u32string& text) {
        // iconv takes a non-const input pointer but only reads through it.
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        std::size_t inLeft = bytes.size();
        bool whole = true;
        while (inLeft > 0) {
            std::array<char, 512> out;
            char* outAt = out.data();
            std::size_t outLeft = out.size();
            const std::size_t result = iconv(m_handle, &in, &inLeft, &outAt, &outLeft);
            const int error = errno;
            const std::size_t written = out.size() - outLeft;
            for (std::size_t i = 0; i + 4 <= written; i += 4) {
                text.push_back(static_cast<char32_t>(static_cast<std::uint8_t>(out[i])) |
                               static_cast<char32_t>(static_cast<std::uint8_t>(out[i + 1])) << 8 |
                               static_cast<char32_t>(static_cast<std::uint8_t>(out[i + 2])) << 16 |
                               static_cast<char32_t>(static_cast<std::uint8_t>(out[i + 3])) << 24);
            }
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
                whole = false;  // EILSEQ, or EINVAL for a sequence cut short by the end
                break;
            }
        }
        bytes = bytes.last(inLeft);
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        return whole;
    }

  private:
    iconv_t m_handle;
};

Converter& converterFor(CodePage page) {
    thread_local Converter shiftJis("CP932");
    thread_local Converter windows1252("WINDOWS-1252");
    return page == CodePage::ShiftJis932 ? shiftJis : windows1252;
}

}  // namespace

std::u32string decode(CodePage page, ByteView bytes) {
    Converter& converter = converterFor(page);
    if (!converter.usable()) {
        return asciiOnly(bytes);
    }
    std::u32string text;
    while (!converter.run(bytes, text)) {
        text.push_back(kReplacement);
        bytes = bytes.subspan(1);
    }
    return text;
}

bool isValidUtf8(ByteView bytes) {
    thread_local Converter utf8("UTF-8");
    std::u32string ignored;
    return utf8.usable() && utf8.run(bytes, ignored);
}

#endif

}  // namespace cardformat::native
