// A save file of any layout, found by its content: the input's first byte is the length of the
// file's name that follows it, the rest is the file. A file is read as the format detection
// names or refused saying so, and what is read writes back as the same save in every format.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    const auto input = fuzzcheck::SplitNamedFile(data, size);
    if (!input) {
        return 0;
    }
    const auto [fileName, file] = *input;

    const std::optional<SaveFormat> format = detectSaveFormat(file, fileName);
    const auto read = readSaveFile(file, fileName);
    if (const auto* refusal = std::get_if<SaveFileRefusal>(&read)) {
        fuzzcheck::Require(refusal->format == format, "a refusal names the format detected");
        fuzzcheck::Require(format || refusal->why.kind == SaveRefusal::Kind::WrongSize,
                           "a file of no format is refused for its size");
        fuzzcheck::CheckRefusal(refusal->why, file.size());
        return 0;
    }
    const SaveFileRead& got = std::get<SaveFileRead>(read);
    fuzzcheck::Require(format == got.format, "a save is read in the format detected");
    fuzzcheck::CheckSave(got.save);
    for (const SaveFormatRow& row : kSaveFormats) {
        fuzzcheck::CheckWritesBack(got.save, row.format);
    }
    return 0;
}
