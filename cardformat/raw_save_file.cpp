#include "cardformat/raw_save_file.h"

#include <algorithm>

#include "cardformat/save_file_name.h"

namespace cardformat {

namespace {

// "BA" + "SLUS" + "-" + "00067": where a save's name begins.
constexpr std::size_t kProductCodeLetters = 4;
constexpr std::size_t kProductCodeDigits = 5;
constexpr std::size_t kProductCodePattern =
    kRegionLength + kProductCodeLetters + 1 + kProductCodeDigits;
static_assert(kProductCodePattern == kRegionLength + kProductCodeLength);

bool isCapital(char c) {
    return c >= 'A' && c <= 'Z';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool productCodeAt(std::string_view name, std::size_t at) {
    if (name.size() - at < kProductCodePattern || name[at] != 'B' ||
        (name[at + 1] != 'A' && name[at + 1] != 'E' && name[at + 1] != 'I')) {
        return false;
    }
    const std::string_view code = name.substr(at + kRegionLength, kProductCodeLength);
    return std::all_of(code.begin(), code.begin() + kProductCodeLetters, isCapital) &&
           (code[kProductCodeLetters] == '-' || code[kProductCodeLetters] == 'P') &&
           std::all_of(code.begin() + kProductCodeLetters + 1, code.end(), isDigit);
}

}  // namespace

std::optional<std::string_view> rawSaveExtension(std::string_view fileName) {
    for (const std::string_view extension : kRawSaveExtensions) {
        if (endsWithInAnyCase(fileName, extension)) {
            return extension;
        }
    }
    return std::nullopt;
}

std::optional<std::string> saveNameFromFileName(std::string_view fileName) {
    if (const std::optional<std::string_view> extension = rawSaveExtension(fileName)) {
        fileName.remove_suffix(extension->size());
    }
    for (std::size_t at = 0; at < fileName.size(); ++at) {
        if (productCodeAt(fileName, at)) {
            const std::string_view name = fileName.substr(at, kFileNameLength);
            if (isSaveName(name)) {
                return std::string(name);
            }
            break;
        }
    }
    if (isSaveName(fileName)) {
        return std::string(fileName);
    }
    return std::nullopt;
}

std::variant<SaveData, SaveRefusal> readRawSaveFile(ByteView file, std::string_view fileName) {
    const auto counted = countSaveBlocks(file.size(), 0);
    if (const auto* refusal = std::get_if<SaveRefusal>(&counted)) {
        return *refusal;
    }
    std::optional<std::string> name = saveNameFromFileName(fileName);
    if (!name) {
        return SaveRefusal{.kind = SaveRefusal::Kind::Unnamable};
    }
    return makeSaveData(std::move(*name), std::vector<std::uint8_t>(file.begin(), file.end()));
}

std::vector<std::uint8_t> writeRawSaveFile(const SaveData& save) {
    return std::vector<std::uint8_t>(save.blocks().begin(), save.blocks().end());
}

}  // namespace cardformat
