#include "viewer/save_drag.h"

#include "cardformat/frame.h"
#include "cardformat/mcs_file.h"

namespace viewer {

namespace {

// 1 byte: the slot the save began at, 1-15, or 0 for none; then its MCS file, whose frame says
// at 0x04 how many bytes of blocks follow it.
constexpr std::size_t kSlotByte = 1;

}  // namespace

std::vector<std::uint8_t> PackSaves(const std::vector<core::SourcedSave>& saves) {
    std::vector<std::uint8_t> bytes;
    for (const core::SourcedSave& save : saves) {
        bytes.push_back(static_cast<std::uint8_t>(save.slot.value_or(0)));
        const std::vector<std::uint8_t> file = cardformat::writeMcsFile(save.save);
        bytes.insert(bytes.end(), file.begin(), file.end());
    }
    return bytes;
}

std::optional<std::vector<core::SourcedSave>> UnpackSaves(cardformat::ByteView bytes) {
    std::vector<core::SourcedSave> saves;
    while (!bytes.empty()) {
        if (bytes.size() < kSlotByte + cardformat::kMcsHeaderSize ||
            bytes[0] > cardformat::kLastSlot) {
            return std::nullopt;
        }
        const std::uint32_t size =
            cardformat::read32(bytes.subspan(kSlotByte), cardformat::kSizeOffset);
        const std::size_t fileSize = cardformat::kMcsHeaderSize + size;
        if (size > cardformat::kMaxSaveBlocks * cardformat::kBlockSize ||
            bytes.size() - kSlotByte < fileSize) {
            return std::nullopt;
        }
        auto read = cardformat::readMcsFile(bytes.subspan(kSlotByte, fileSize));
        if (!std::holds_alternative<cardformat::SaveData>(read)) {
            return std::nullopt;
        }
        const int slot = bytes[0];
        saves.push_back({std::get<cardformat::SaveData>(std::move(read)),
                         slot == 0 ? std::nullopt : std::optional<int>(slot)});
        bytes = bytes.subspan(kSlotByte + fileSize);
    }
    return saves;
}

}  // namespace viewer
