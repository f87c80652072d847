#include "cardformat/mcs_file.h"

#include <algorithm>

#include "cardformat/frame.h"

namespace cardformat {

namespace {

constexpr std::uint8_t kFirst = static_cast<std::uint8_t>(AllocationState::First);
constexpr std::uint8_t kDeletedFirst = static_cast<std::uint8_t>(AllocationState::DeletedFirst);

}  // namespace

std::variant<SaveData, SaveRefusal> readMcsFile(ByteView file) {
    const auto counted = countSaveBlocks(file.size(), kMcsHeaderSize);
    if (const auto* refusal = std::get_if<SaveRefusal>(&counted)) {
        return *refusal;
    }
    const std::size_t blocks = std::get<std::size_t>(counted);
    const ByteView frame = file.first(kMcsHeaderSize);
    const std::uint8_t state = frame[kStateOffset];
    if (state != kFirst && state != kDeletedFirst) {
        return SaveRefusal{
            .kind = SaveRefusal::Kind::HeaderMismatch, .offset = kStateOffset, .found = state};
    }
    // A card rounds a size up to whole blocks (card_model.h); so does this.
    const std::uint32_t size = read32(frame, kSizeOffset);
    if ((std::uint64_t{size} + kBlockSize - 1) / kBlockSize != blocks) {
        return SaveRefusal{
            .kind = SaveRefusal::Kind::HeaderMismatch, .offset = kSizeOffset, .found = size};
    }
    return makeSaveData(storedName(frame.subspan(kFileNameOffset, kFileNameLength)),
                        std::vector<std::uint8_t>(file.begin() + kMcsHeaderSize, file.end()));
}

std::vector<std::uint8_t> writeMcsFile(const SaveData& save) {
    std::vector<std::uint8_t> file(kMcsHeaderSize + save.blocks().size(), 0);
    const MutableBytes frame = MutableBytes(file).first(kMcsHeaderSize);
    frame[kStateOffset] = kFirst;
    write32(frame, kSizeOffset, static_cast<std::uint32_t>(save.blocks().size()));
    write16(frame, kLinkOffset, kEndLink);
    std::copy(save.name().begin(), save.name().end(), frame.begin() + kFileNameOffset);
    setChecksum(frame);
    std::copy(save.blocks().begin(), save.blocks().end(), file.begin() + kMcsHeaderSize);
    return file;
}

}  // namespace cardformat
