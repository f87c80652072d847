// .vmp recognition, verification and signing on any bytes: recognition either refuses for a reason
// the bytes show or names an image that lies inside them, and a signature is always checked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "cardformat/vmp.h"
#include "fuzz_check.h"

namespace {

using cardformat::VmpFile;
using cardformat::VmpRejection;
using cardformat::VmpSignatureStatus;
using fuzzcheck::Require;
using View = std::span<const std::uint8_t>;

bool Inside(View part, View whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void CheckRecognition(View bytes) {
    const auto result = cardformat::RecogniseVmp(bytes);
    if (const auto* file = std::get_if<VmpFile>(&result)) {
        Require(bytes.size() == cardformat::kVmpFileSize, "only a whole file is recognised");
        Require(Inside(file->header(), bytes) && Inside(file->image(), bytes),
                "the header and the image lie inside the file");
        Require(file->image().data() == bytes.data() + cardformat::kVmpHeaderSize,
                "the image follows the header");
        Require(cardformat::VerifyVmpSignature(*file) != VmpSignatureStatus::Unchecked,
                "the signature is checked");
        return;
    }
    const VmpRejection rejection = std::get<VmpRejection>(result);
    if (rejection.reason == VmpRejection::Reason::WrongFileSize) {
        Require(rejection.found == bytes.size() && bytes.size() != cardformat::kVmpFileSize,
                "a size refused is the file's, and not a .vmp file's");
    }
}

// The bytes cut or padded to a whole file and given a valid magic and header size, so that
// verification and signing run on whatever the rest holds.
void CheckSigning(View bytes) {
    std::vector<std::uint8_t> file(cardformat::kVmpFileSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), file.size()), file.begin());
    std::copy(cardformat::kVmpMagic.begin(), cardformat::kVmpMagic.end(), file.begin());
    const std::uint8_t headerSize[] = {static_cast<std::uint8_t>(cardformat::kVmpHeaderSize), 0, 0,
                                       0};
    std::copy(std::begin(headerSize), std::end(headerSize),
              file.begin() + cardformat::kVmpHeaderSizeOffset);

    const auto recognised = cardformat::RecogniseVmp(file);
    Require(std::holds_alternative<VmpFile>(recognised), "a whole file with a valid header");
    const VmpFile& source = std::get<VmpFile>(recognised);
    Require(cardformat::VerifyVmpSignature(source) != VmpSignatureStatus::Unchecked,
            "the signature is checked");

    const auto built = cardformat::BuildVmpFile(source.image(), source.seed());
    Require(built.has_value(), "a card image is signed");
    const auto rebuilt = cardformat::RecogniseVmp(*built);
    Require(std::holds_alternative<VmpFile>(rebuilt), "a built file is recognised");
    const VmpFile& copy = std::get<VmpFile>(rebuilt);
    Require(std::equal(copy.image().begin(), copy.image().end(), source.image().begin()) &&
                copy.seed() == source.seed(),
            "a built file keeps the image and the seed");
    Require(cardformat::VerifyVmpSignature(copy) == VmpSignatureStatus::Valid,
            "a built file verifies");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const View bytes(data, size);
    CheckRecognition(bytes);
    CheckSigning(bytes);
    return 0;
}
