/*
 * Builds output names by replacing or adding an extension, on text of either char or the
 * platform's path character. Only ASCII letters are folded, so any other character, including
 * bytes of names that are not UTF-8, compares as itself. The templates EndsWithFolded and
 * OutputNameImpl carry every overload. Card outputs first look through cardformat::kContainers for
 * the ending to replace. The rest turns UTF-8 text into paths and paths into UTF-8 for messages.
 */
#include "core/output_name.h"

#include <algorithm>
#include <type_traits>

#include "cardformat/container.h"

namespace core {

namespace {

template <class Char>
Char FoldAscii(Char c) {
    // Only A to Z change, so a wide character or a byte at 0x80 or above is left exactly as it is,
    // whatever the locale.
    return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <class Char>
bool EndsWithFolded(std::basic_string_view<Char> name, std::string_view ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    const auto tail = name.substr(name.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](Char a, char b) {
        // Each byte of the ending is widened through unsigned char, so a byte such as 0xE9 stays
        // 0xE9 in a wide Char rather than turning negative.
        return FoldAscii(a) == FoldAscii(static_cast<Char>(static_cast<unsigned char>(b)));
    });
}

template <class Char>
std::basic_string<Char> OutputNameImpl(std::basic_string_view<Char> name,
                                       std::string_view sourceEnding,
                                       std::string_view targetExtension) {
    std::basic_string<Char> result;
    // The ending's dot is kept; only the extension's letters are replaced.
    if (!sourceEnding.empty() && EndsWithFolded(name, sourceEnding)) {
        // "GAME.MEM" with ending ".mem": 8 minus (4 - 1) keeps 5 characters, "GAME.", and "gme" is
        // appended to give "GAME.gme".
        result.assign(name.substr(0, name.size() - (sourceEnding.size() - 1)));
    } else {
        // A name without the ending, such as "save" with ".mem", becomes "save." and then
        // "save.gme".
        result.assign(name);
        result.push_back(Char('.'));
    }
    for (char c : targetExtension) {
        result.push_back(static_cast<Char>(static_cast<unsigned char>(c)));
    }
    return result;
}

}  // namespace

std::string OutputNameFor(std::string_view name, std::string_view sourceEnding,
                          std::string_view targetExtension) {
    return OutputNameImpl(name, sourceEnding, targetExtension);
}

std::wstring OutputNameFor(std::wstring_view name, std::string_view sourceEnding,
                           std::string_view targetExtension) {
    return OutputNameImpl(name, sourceEnding, targetExtension);
}

std::filesystem::path OutputPathFor(const std::filesystem::path& name,
                                    std::string_view sourceEnding,
                                    std::string_view targetExtension) {
    using View = std::basic_string_view<std::filesystem::path::value_type>;
    return OutputNameImpl(View(name.native()), sourceEnding, targetExtension);
}

namespace {

// The card extension `name` ends in (".mcr"), or the empty text. A name that is nothing but the
// extension has none: it is a hidden name, not a card's.
std::string_view CardExtensionOf(std::basic_string_view<std::filesystem::path::value_type> name) {
    // Rows and their extensions are tried in table order and the first match is returned. Where
    // one extension ends another, the one listed first decides.
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        for (const std::string_view extension : row.extensions) {
            if (name.size() > extension.size() && EndsWithFolded(name, extension)) {
                return extension;
            }
        }
    }
    return {};
}

}  // namespace

std::filesystem::path CardOutputPathFor(const std::filesystem::path& name,
                                        std::string_view targetExtension) {
    using View = std::basic_string_view<std::filesystem::path::value_type>;
    const View text(name.native());
    // When no card extension is found, the empty ending sends OutputNameImpl to its append branch:
    // "notes.txt" gives "notes.txt.vmp".
    return OutputNameImpl(text, CardExtensionOf(text), targetExtension);
}

std::string AsciiExtension(const std::filesystem::path& path) {
    const std::filesystem::path own = path.extension();
    std::string extension;
    for (const auto c : own.native()) {
        // The character is made unsigned before the test, so a negative char on POSIX (a UTF-8
        // byte) counts as 0x80 or above and empties the result.
        const auto code = static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(c)>>>(c);
        if (code == 0 || code >= 0x80) {
            return {};
        }
        extension += static_cast<char>(code);
    }
    return extension;
}

bool HasCardExtension(const std::filesystem::path& name) {
    using View = std::basic_string_view<std::filesystem::path::value_type>;
    return !CardExtensionOf(View(name.native())).empty();
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending) {
    return EndsWithFolded(name, ending);
}

bool EndsWithIgnoringCase(std::wstring_view name, std::string_view ending) {
    return EndsWithFolded(name, ending);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // With equal lengths the suffix test compares the whole text.
    return a.size() == b.size() && EndsWithFolded(a, b);
}

std::string DeriveFolder(std::string_view sourceText) {
    constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
    // Only the preferred separator is searched for. "cards/a.mcr" gives "cards/", and "a.mcr"
    // gives "a.mcr/".
    const auto last = sourceText.rfind(kSeparator);
    if (last == std::string_view::npos) {
        return std::string(sourceText) + kSeparator;
    }
    return std::string(sourceText.substr(0, last + 1));
}

std::filesystem::path PathFromUtf8(std::string_view text) {
    // The bytes are copied unchanged into a u8string, so the path constructor reads them as UTF-8
    // on every platform.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string PathToDisplay(const std::filesystem::path& path) {
#ifdef _WIN32
    // By hand rather than through u8string(), which throws on an unpaired surrogate: Windows names
    // may hold one, and a message about such a file must not end the program.
    const std::wstring& wide = path.native();
    std::string text;
    text.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = static_cast<char16_t>(wide[i]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the ++i consumes
            // the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(wide[++i]) - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone high or low surrogate becomes U+FFFD, written below as three bytes.
            c = 0xFFFD;
        }
        // Standard UTF-8 encoding: one byte below 0x80, two below 0x800, three below 0x10000, and
        // four above that.
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
#else
    // The native bytes are passed on unchanged, even when they are not valid UTF-8.
    return path.native();
#endif
}

}  // namespace core
