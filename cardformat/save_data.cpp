#include "cardformat/save_data.h"

#include <algorithm>

#include "cardformat/card_text.h"

namespace cardformat {

namespace {

constexpr std::uint8_t kLastAscii = 0x7F;

}  // namespace

std::string SaveData::title() const {
    return decodeTitle(blocks().subspan(kTitleOffset, kTitleLength));
}

bool isSaveName(std::string_view name) {
    return !name.empty() && name.size() <= kFileNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte != 0 && byte <= kLastAscii;
           });
}

bool hasTitleMagic(ByteView block) {
    const auto startsWith = [block](const std::array<std::uint8_t, 2>& magic) {
        return block.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), block.begin());
    };
    return startsWith(kTitleMagic) || startsWith(kLowerTitleMagic);
}

std::variant<std::size_t, SaveRefusal> countSaveBlocks(std::size_t fileSize,
                                                       std::size_t headerSize) {
    if (fileSize < headerSize || (fileSize - headerSize) % kBlockSize != 0) {
        return SaveRefusal{.kind = SaveRefusal::Kind::WrongSize, .size = fileSize};
    }
    const std::size_t blocks = (fileSize - headerSize) / kBlockSize;
    if (blocks == 0 || blocks > kMaxSaveBlocks) {
        return SaveRefusal{.kind = SaveRefusal::Kind::BlockCount, .blocks = blocks};
    }
    return blocks;
}

std::string storedName(ByteView field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

std::variant<SaveData, SaveRefusal> makeSaveData(std::string name,
                                                 std::vector<std::uint8_t> blocks) {
    const auto counted = countSaveBlocks(blocks.size(), 0);
    if (const auto* refusal = std::get_if<SaveRefusal>(&counted)) {
        return *refusal;
    }
    if (!isSaveName(name)) {
        return SaveRefusal{.kind = SaveRefusal::Kind::BadName};
    }
    if (!hasTitleMagic(blocks)) {
        return SaveRefusal{.kind = SaveRefusal::Kind::NoTitleFrame};
    }
    return SaveData(std::move(name), std::move(blocks));
}

}  // namespace cardformat
