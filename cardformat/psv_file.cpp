#include "cardformat/psv_file.h"

#include <algorithm>

#include "cardformat/frame.h"

namespace cardformat {

namespace {

constexpr std::size_t kPs3NamePrefix = 12;
constexpr std::string_view kPs3Extension = ".PSV";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

SaveRefusal mismatch(std::size_t offset, std::uint32_t found) {
    return SaveRefusal{.kind = SaveRefusal::Kind::HeaderMismatch, .offset = offset, .found = found};
}

VmpSignatureStatus verify(ByteView file) {
    Signature stored{};
    std::copy_n(file.begin() + kPsvSignatureOffset, stored.size(), stored.begin());
    if (std::all_of(stored.begin(), stored.end(), [](std::uint8_t b) { return b == 0; })) {
        return VmpSignatureStatus::Missing;
    }
    SignatureSeed seed{};
    std::copy_n(file.begin() + kPsvSeedOffset, seed.size(), seed.begin());
    const std::optional<Signature> expected = signPs1File(
        seed, file.first(kPsvHeaderSize), kPsvSignatureOffset, file.subspan(kPsvHeaderSize));
    if (!expected) {
        return VmpSignatureStatus::Unchecked;
    }
    return *expected == stored ? VmpSignatureStatus::Valid : VmpSignatureStatus::Wrong;
}

}  // namespace

std::variant<PsvRead, SaveRefusal> readPsvFile(ByteView file) {
    if (file.size() < kPsvMagic.size()) {
        return mismatch(kPsvMagicOffset, 0);
    }
    if (!std::equal(kPsvMagic.begin(), kPsvMagic.end(), file.begin() + kPsvMagicOffset)) {
        return mismatch(kPsvMagicOffset, read32(file, kPsvMagicOffset));
    }
    const auto counted = countSaveBlocks(file.size(), kPsvHeaderSize);
    if (const auto* refusal = std::get_if<SaveRefusal>(&counted)) {
        return *refusal;
    }
    const auto dataSize = static_cast<std::uint32_t>(std::get<std::size_t>(counted) * kBlockSize);
    struct Field {
        std::size_t offset;
        std::uint32_t expected;
        std::uint32_t alsoTaken;
    };
    const std::array<Field, 5> fields{{
        {kPsvTypeSizeOffset, kPsvTypeSize, kPsvTypeSize},
        {kPsvTypeOffset, kPsvTypePs1, kPsvTypePs1},
        {kPsvDataSizeOffset, dataSize, dataSize},
        {kPsvDataOffsetOffset, kPsvHeaderSize, kPsvHeaderSize},
        {kPsvDataSizeAgainOffset, dataSize, kPsvOneBlockSize},
    }};
    for (const Field& field : fields) {
        const std::uint32_t found = read32(file, field.offset);
        if (found != field.expected && found != field.alsoTaken) {
            return mismatch(field.offset, found);
        }
    }
    auto save = makeSaveData(storedName(file.subspan(kPsvNameOffset, kPsvNameSize)),
                             std::vector<std::uint8_t>(file.begin() + kPsvHeaderSize, file.end()));
    if (const auto* refusal = std::get_if<SaveRefusal>(&save)) {
        return *refusal;
    }
    return PsvRead{std::move(std::get<SaveData>(save)), verify(file)};
}

std::optional<std::vector<std::uint8_t>> writePsvFile(const SaveData& save,
                                                      const SignatureSeed& seed) {
    std::vector<std::uint8_t> file(kPsvHeaderSize + save.blocks().size(), 0);
    const MutableBytes header = MutableBytes(file).first(kPsvHeaderSize);
    const auto dataSize = static_cast<std::uint32_t>(save.blocks().size());
    std::copy(kPsvMagic.begin(), kPsvMagic.end(), header.begin() + kPsvMagicOffset);
    std::copy(seed.begin(), seed.end(), header.begin() + kPsvSeedOffset);
    write32(header, kPsvTypeSizeOffset, kPsvTypeSize);
    write32(header, kPsvTypeOffset, kPsvTypePs1);
    write32(header, kPsvDataSizeOffset, dataSize);
    write32(header, kPsvDataOffsetOffset, kPsvHeaderSize);
    write32(header, kPsvFixed48Offset, kPsvFixed48);
    write32(header, kPsvDataSizeAgainOffset, dataSize);
    write32(header, kPsvFixed60Offset, kPsvFixed60);
    std::copy(save.name().begin(), save.name().end(), header.begin() + kPsvNameOffset);
    std::copy(save.blocks().begin(), save.blocks().end(), file.begin() + kPsvHeaderSize);
    const std::optional<Signature> signature =
        signPs1File(seed, header, kPsvSignatureOffset, save.blocks());
    if (!signature) {
        return std::nullopt;
    }
    std::copy(signature->begin(), signature->end(), header.begin() + kPsvSignatureOffset);
    return file;
}

std::string ps3FileName(std::string_view saveName) {
    std::string name(saveName.substr(0, kPs3NamePrefix));
    for (const char c : saveName.substr(std::min(saveName.size(), kPs3NamePrefix))) {
        const auto byte = static_cast<unsigned char>(c);
        name.push_back(kHexDigits[byte >> 4]);
        name.push_back(kHexDigits[byte & 0x0F]);
    }
    name += kPs3Extension;
    return name;
}

}  // namespace cardformat
