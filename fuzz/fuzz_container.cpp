// Card files found by their content: whatever the bytes, detection either refuses them, saying
// what it found where it looked, or names an image that lies inside the file and begins with the
// card's signature; a file read as a card gives a whole image and the same result twice; and a
// conversion into every container writes that same image behind that container's header.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "cardformat/card_file.h"
#include "cardformat/card_layout.h"
#include "cardformat/container.h"
#include "cardformat/rewrap.h"
#include "fuzz_check.h"

namespace {

using fuzzcheck::Require;
using View = std::span<const std::uint8_t>;

// The extension that breaks ties, taken from the input's first byte so that every one is tried.
constexpr std::string_view kExtensions[] = {"", ".gme", ".mcd", ".mem", ".vmp", ".VGS", ".bin"};

void CheckRefusal(View file, const cardformat::Unrecognised& unrecognised) {
    Require(unrecognised.fileSize == file.size(), "a refusal names the file's size");
    for (const cardformat::Sighting& sighting : unrecognised.looked) {
        const std::size_t count = sighting.offset < file.size()
                                      ? std::min<std::size_t>(6, file.size() - sighting.offset)
                                      : 0;
        Require(sighting.count == count &&
                    std::equal(sighting.bytes.begin(), sighting.bytes.begin() + count,
                               file.begin() + static_cast<std::ptrdiff_t>(sighting.offset)),
                "a refusal shows the very bytes found where it looked");
    }
}

void CheckRewraps(View file, std::string_view extension, const cardformat::LocatedImage& image) {
    static cardformat::RewrapBuffers buffers;
    const View present = file.subspan(image.imageOffset, image.imageBytes);
    for (const cardformat::ContainerRow& target : cardformat::kContainers) {
        const cardformat::PlanResult planned =
            cardformat::PlanRewrap(file, {target.container, extension, {}}, buffers);
        const auto* plan = std::get_if<cardformat::ConversionPlan>(&planned);
        Require(plan != nullptr, "a card found goes into every container");
        Require(plan->header.size() == target.imageOffset && plan->padding == 0 &&
                    plan->slice.size() == cardformat::kCardImageSize,
                "the output is the target's header and one whole image");
        Require(std::equal(present.begin(), present.end(), plan->slice.begin()) &&
                    std::all_of(plan->slice.begin() + static_cast<std::ptrdiff_t>(present.size()),
                                plan->slice.end(), [](std::uint8_t b) { return b == 0; }),
                "the image is the file's, completed with zeros");
        Require(plan->shortfall.has_value() == (present.size() < cardformat::kCardImageSize),
                "an image cut short is judged");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const View file(data, size);
    const std::string_view extension =
        kExtensions[size == 0 ? 0 : data[0] % std::size(kExtensions)];
    const auto located = cardformat::LocateImage(file, extension);
    if (const auto* unrecognised = std::get_if<cardformat::Unrecognised>(&located)) {
        CheckRefusal(file, *unrecognised);
        Require(std::holds_alternative<cardformat::Unrecognised>(
                    cardformat::ReadCardFile(file, extension)),
                "what is not found is not read either");
        return 0;
    }
    const auto& image = std::get<cardformat::LocatedImage>(located);
    Require(image.imageOffset + image.imageBytes <= size &&
                image.imageBytes <= cardformat::kCardImageSize &&
                image.imageOffset == cardformat::RowOf(image.container).imageOffset &&
                image.imageBytes >= cardformat::ImageSignature.size() &&
                std::equal(cardformat::ImageSignature.begin(), cardformat::ImageSignature.end(),
                           file.begin() + static_cast<std::ptrdiff_t>(image.imageOffset)),
            "a card found lies inside the file and begins with the signature");

    const auto first = cardformat::ReadCardFile(file, extension);
    const auto second = cardformat::ReadCardFile(file, extension);
    const auto* card = std::get_if<cardformat::CardFile>(&first);
    Require(card != nullptr && card->card.image.size() == cardformat::kCardImageSize,
            "a card found is read as a whole image");
    const auto& again = std::get<cardformat::CardFile>(second);
    Require(card->card.model == again.card.model && card->problems == again.problems &&
                card->shortfall == again.shortfall,
            "the same bytes read twice give the same card");
    for (const cardformat::FileProblem& problem : card->problems) {
        Require(!problem.slot || (*problem.slot >= 1 && *problem.slot <= 15),
                "a file's problem names a slot from 1 to 15 or none");
    }
    CheckRewraps(file, extension, image);
    return 0;
}
