#include "cardformat/save_file_name.h"

#include <algorithm>
#include <array>

#include "cardformat/raw_save_file.h"

namespace cardformat {

namespace {

constexpr char kReplacement = '_';
constexpr unsigned char kFirstPrintable = ' ';
constexpr unsigned char kDelete = 0x7F;
constexpr std::string_view kWindowsForbidden = "\\:*?\"<>|";
constexpr std::array<std::string_view, 4> kWindowsDevices{"CON", "PRN", "AUX", "NUL"};
// COM1-COM9 and LPT1-LPT9: three letters and a digit.
constexpr std::array<std::string_view, 2> kWindowsNumberedDevices{"COM", "LPT"};
constexpr std::size_t kNumberedDeviceLetters = 3;

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalInAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool fits(char c, FileNameRules rules) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete || c == '/') {
        return false;
    }
    return rules == FileNameRules::Posix || kWindowsForbidden.find(c) == std::string_view::npos;
}

// How long the device's name `name` begins with is, when Windows reads it as one: the part before
// the first dot, trailing spaces aside.
std::size_t windowsDeviceLength(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    stem = stem.substr(0, stem.find_last_not_of(' ') + 1);
    const bool device =
        std::any_of(kWindowsDevices.begin(), kWindowsDevices.end(),
                    [stem](std::string_view d) { return equalInAnyCase(stem, d); }) ||
        (stem.size() == kNumberedDeviceLetters + 1 && stem.back() >= '1' && stem.back() <= '9' &&
         std::any_of(kWindowsNumberedDevices.begin(), kWindowsNumberedDevices.end(),
                     [stem](std::string_view d) {
                         return equalInAnyCase(stem.substr(0, kNumberedDeviceLetters), d);
                     }));
    return device ? stem.size() : 0;
}

std::variant<std::string, UnfitFileName> rawFileName(const std::string& name, FileNameRules rules) {
    using Reason = UnfitFileName::Reason;
    const auto unfit =
        std::find_if(name.begin(), name.end(), [rules](char c) { return !fits(c, rules); });
    if (unfit != name.end()) {
        return UnfitFileName{Reason::Character, *unfit};
    }
    if (name == "." || name == "..") {
        return UnfitFileName{Reason::DotName};
    }
    if (rules == FileNameRules::Windows) {
        if (windowsDeviceLength(name) != 0) {
            return UnfitFileName{Reason::DeviceName};
        }
        if (name.back() == '.' || name.back() == ' ') {
            return UnfitFileName{Reason::TrailingDotOrSpace};
        }
    }
    if (saveNameFromFileName(name) != name) {
        return UnfitFileName{Reason::ReadsAsAnother};
    }
    return name;
}

}  // namespace

bool endsWithInAnyCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           equalInAnyCase(name.substr(name.size() - suffix.size()), suffix);
}

std::variant<std::string, UnfitFileName> saveFileName(const SaveData& save, SaveFormat format,
                                                      FileNameRules rules) {
    const SaveFormatRow& row = saveFormatRow(format);
    if (row.layout == SaveLayout::Raw) {
        return rawFileName(save.name(), rules);
    }
    std::string name = row.layout == SaveLayout::Psv ? ps3FileName(save.name())
                                                     : save.name() + std::string(row.extension);
    std::replace_if(
        name.begin(), name.end(), [rules](char c) { return !fits(c, rules); }, kReplacement);
    if (rules == FileNameRules::Windows) {
        if (const std::size_t device = windowsDeviceLength(name); device != 0) {
            name.insert(device, 1, kReplacement);
        }
    }
    return name;
}

}  // namespace cardformat
