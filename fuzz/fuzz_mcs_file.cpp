// The MCS reader on any bytes: a save read is the file's last bytes and the name of its frame, and
// writes back as the same save.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cardformat/mcs_file.h"
#include "fuzz_save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    const ByteView file(data, size);
    const auto read = readMcsFile(file);
    if (const auto* refusal = std::get_if<SaveRefusal>(&read)) {
        fuzzcheck::CheckRefusal(*refusal, size);
        return 0;
    }
    const SaveData& save = std::get<SaveData>(read);
    fuzzcheck::CheckSave(save);
    fuzzcheck::Require(
        size == kMcsHeaderSize + save.blocks().size() &&
            std::equal(save.blocks().begin(), save.blocks().end(), file.begin() + kMcsHeaderSize),
        "the blocks are the file's after its frame");
    fuzzcheck::Require(readMcsFile(writeMcsFile(save)) == read, "an MCS written reads back");
    fuzzcheck::CheckWritesBack(save, SaveFormat::Mcs);
    return 0;
}
