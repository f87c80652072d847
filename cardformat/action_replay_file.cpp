#include "cardformat/action_replay_file.h"

#include <algorithm>

namespace cardformat {

namespace {

constexpr std::size_t kTitleCharacters = kActionReplayTitleSize - 1;
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

// How many bytes the UTF-8 character that `lead` begins takes: below 0x80 one, 0xC0-0xDF two,
// 0xE0-0xEF three, from 0xF0 four. decodeTitle gives valid UTF-8, so no other byte leads.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    return lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::string actionReplayTitle(const SaveData& save) {
    const std::string utf8 = save.title();
    std::string ascii;
    for (std::size_t at = 0; at < utf8.size() && ascii.size() < kTitleCharacters;) {
        const char c = utf8[at];
        ascii.push_back(c >= kFirstPrintable && c <= kLastPrintable ? c : '?');
        at += utf8Length(static_cast<unsigned char>(c));
    }
    return ascii;
}

std::variant<SaveData, SaveRefusal> readActionReplayFile(ByteView file) {
    const auto counted = countSaveBlocks(file.size(), kActionReplayHeaderSize);
    if (const auto* refusal = std::get_if<SaveRefusal>(&counted)) {
        return *refusal;
    }
    return makeSaveData(
        storedName(file.subspan(kActionReplayNameOffset, kActionReplayNameSize)),
        std::vector<std::uint8_t>(file.begin() + kActionReplayHeaderSize, file.end()));
}

std::vector<std::uint8_t> writeActionReplayFile(const SaveData& save) {
    std::vector<std::uint8_t> file(kActionReplayHeaderSize + save.blocks().size(), 0);
    std::copy(save.name().begin(), save.name().end(), file.begin() + kActionReplayNameOffset);
    const std::string title = actionReplayTitle(save);
    std::copy(title.begin(), title.end(), file.begin() + kActionReplayTitleOffset);
    std::copy(save.blocks().begin(), save.blocks().end(), file.begin() + kActionReplayHeaderSize);
    return file;
}

}  // namespace cardformat
