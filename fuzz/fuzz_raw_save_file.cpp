// The raw reader and the name it takes from a file's name, on any name and bytes: the input's
// first byte is the length of the file's name that follows it, the rest is the file. A name taken
// is a save's name, and a save read writes back as the same save when its name can be a file's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cardformat/raw_save_file.h"
#include "fuzz_save_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace cardformat;
    const auto input = fuzzcheck::SplitNamedFile(data, size);
    if (!input) {
        return 0;
    }
    const auto [fileName, file] = *input;

    const std::optional<std::string> name = saveNameFromFileName(fileName);
    fuzzcheck::Require(!name || isSaveName(*name), "a name taken is a save's name");
    fuzzcheck::Require(!name || name->size() <= fileName.size(), "a name taken is the file's");
    const auto read = readRawSaveFile(file, fileName);
    if (const auto* refusal = std::get_if<SaveRefusal>(&read)) {
        fuzzcheck::CheckRefusal(*refusal, file.size());
        return 0;
    }
    const SaveData& save = std::get<SaveData>(read);
    fuzzcheck::CheckSave(save);
    fuzzcheck::Require(name && save.name() == *name, "a raw save is named after its file");
    fuzzcheck::Require(
        std::equal(save.blocks().begin(), save.blocks().end(), file.begin(), file.end()),
        "a raw save is the whole file");
    fuzzcheck::CheckWritesBack(save, SaveFormat::Raw);
    return 0;
}
