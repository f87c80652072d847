// The .psv reader on any bytes: its signature is always checked, a save read is the file's last
// bytes, and written again under the file's own seed it verifies and reads back as the same save.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "cardformat/psv_file.h"
#include "fuzz_save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    const ByteView file(data, size);
    const auto read = readPsvFile(file);
    if (const auto* refusal = std::get_if<SaveRefusal>(&read)) {
        fuzzcheck::CheckRefusal(*refusal, size);
        return 0;
    }
    const PsvRead& psv = std::get<PsvRead>(read);
    fuzzcheck::CheckSave(psv.save);
    fuzzcheck::Require(psv.signature != VmpSignatureStatus::Unchecked, "the signature is checked");
    fuzzcheck::Require(size == kPsvHeaderSize + psv.save.blocks().size() &&
                           std::equal(psv.save.blocks().begin(), psv.save.blocks().end(),
                                      file.begin() + kPsvHeaderSize),
                       "the blocks are the file's after its header");
    SignatureSeed seed{};
    std::copy_n(file.begin() + kPsvSeedOffset, seed.size(), seed.begin());
    const auto written = writePsvFile(psv.save, seed);
    fuzzcheck::Require(written.has_value(), "every save is signed");
    const auto again = readPsvFile(*written);
    fuzzcheck::Require(std::holds_alternative<PsvRead>(again) &&
                           std::get<PsvRead>(again).save == psv.save &&
                           std::get<PsvRead>(again).signature == VmpSignatureStatus::Valid,
                       "a .psv written under the file's seed verifies and reads back");
    return 0;
}
