#include "test_save.h"

#include <stdexcept>
#include <variant>

#include "test_support.h"

namespace testsupport {

namespace {

constexpr std::size_t kBlock = 8192;
constexpr std::size_t kFrame = 128;

}  // namespace

std::vector<std::uint8_t> SaveBlocks(std::size_t count, std::uint8_t seed, const char* magic) {
    std::vector<std::uint8_t> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const Bytes block = PatternBytes(kBlock, static_cast<std::uint8_t>(seed * 16 + i));
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    if (count == 0) {
        return blocks;
    }
    std::fill(blocks.begin(), blocks.begin() + kFrame, std::uint8_t{0});
    blocks[0] = static_cast<std::uint8_t>(magic[0]);
    blocks[1] = static_cast<std::uint8_t>(magic[1]);
    blocks[2] = 0x11;
    blocks[3] = static_cast<std::uint8_t>(count);
    const std::string title = "SAVE " + std::to_string(seed);
    std::copy(title.begin(), title.end(), blocks.begin() + 4);
    return blocks;
}

cardformat::SaveData MakeSave(const std::string& name, std::size_t count, std::uint8_t seed) {
    auto made = cardformat::makeSaveData(name, SaveBlocks(count, seed));
    if (!std::holds_alternative<cardformat::SaveData>(made)) {
        throw std::logic_error("not a save: " + name);
    }
    return std::get<cardformat::SaveData>(std::move(made));
}

}  // namespace testsupport
