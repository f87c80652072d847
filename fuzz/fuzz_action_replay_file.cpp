// The 54-byte header's reader on any bytes: a save read is the file's last bytes, and writes back
// as the same save with a title of at most 32 printable ASCII characters.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cardformat/action_replay_file.h"
#include "fuzz_save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    const ByteView file(data, size);
    const auto read = readActionReplayFile(file);
    if (const auto* refusal = std::get_if<SaveRefusal>(&read)) {
        fuzzcheck::CheckRefusal(*refusal, size);
        return 0;
    }
    const SaveData& save = std::get<SaveData>(read);
    fuzzcheck::CheckSave(save);
    fuzzcheck::Require(size == kActionReplayHeaderSize + save.blocks().size() &&
                           std::equal(save.blocks().begin(), save.blocks().end(),
                                      file.begin() + kActionReplayHeaderSize),
                       "the blocks are the file's after its header");
    const std::string title = actionReplayTitle(save);
    fuzzcheck::Require(
        title.size() < kActionReplayTitleSize &&
            std::all_of(title.begin(), title.end(), [](char c) { return c >= ' ' && c <= '~'; }),
        "the header's title is at most 32 printable ASCII characters");
    fuzzcheck::CheckWritesBack(save, SaveFormat::Psx);
    return 0;
}
