#pragma once

// What the save-file targets state of every save read: it is a save a card can take, and the
// file written of it in any format reads back as the same save.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/save_file.h"
#include "cardformat/save_file_name.h"
#include "fuzz_check.h"

namespace fuzzcheck {

// A file and its name in one input: the first byte is the length of the name that follows it,
// the rest is the file.
struct NamedFile {
    std::string_view name;
    cardformat::ByteView file;
};

// Nothing for an empty input.
inline std::optional<NamedFile> SplitNamedFile(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return std::nullopt;
    }
    const std::size_t nameLength = std::min<std::size_t>(data[0], size - 1);
    return NamedFile{std::string_view(reinterpret_cast<const char*>(data + 1), nameLength),
                     cardformat::ByteView(data + 1 + nameLength, size - 1 - nameLength)};
}

inline void CheckSave(const cardformat::SaveData& save) {
    Require(save.blockCount() >= 1 && save.blockCount() <= cardformat::kMaxSaveBlocks &&
                save.blocks().size() == save.blockCount() * cardformat::kBlockSize,
            "a save is 1 to 15 whole blocks");
    Require(cardformat::isSaveName(save.name()), "a save's name is 1 to 20 ASCII characters");
    Require(cardformat::hasTitleMagic(save.blocks()), "a save begins with its title frame");
}

// The file of `save` in `format`, named as an export names it, read back: the same save, found
// as the same format, and a .psv signed. A raw save whose name cannot be a file name is refused
// with a reason; any other is written.
inline void CheckWritesBack(const cardformat::SaveData& save, cardformat::SaveFormat format) {
    const auto name = cardformat::saveFileName(save, format, cardformat::FileNameRules::Posix);
    if (!std::holds_alternative<std::string>(name)) {
        Require(format == cardformat::SaveFormat::Raw, "only a raw save's name is refused");
        return;
    }
    const std::optional<std::vector<std::uint8_t>> file = cardformat::writeSaveFile(save, format);
    Require(file.has_value(), "every save is written");
    const auto read = cardformat::readSaveFile(*file, std::get<std::string>(name));
    Require(std::holds_alternative<cardformat::SaveFileRead>(read), "a file written reads back");
    const auto& back = std::get<cardformat::SaveFileRead>(read);
    Require(back.save == save, "a file written reads back as the same save");
    Require(back.format == format, "a file written is found as its format");
    Require(back.signature.has_value() == (format == cardformat::SaveFormat::Psv) &&
                (!back.signature || *back.signature == cardformat::VmpSignatureStatus::Valid),
            "a .psv written is signed");
}

// The facts a refusal carries agree with the file refused.
inline void CheckRefusal(const cardformat::SaveRefusal& refusal, std::size_t fileSize) {
    using Kind = cardformat::SaveRefusal::Kind;
    Require(refusal.kind != Kind::WrongSize || refusal.size == fileSize,
            "a size refused is the file's");
    Require(refusal.kind != Kind::BlockCount || refusal.blocks == 0 ||
                refusal.blocks > cardformat::kMaxSaveBlocks,
            "a block count refused is 0 or more than 15");
}

}  // namespace fuzzcheck
