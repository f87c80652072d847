#include "viewer/save_card.h"

#include <vector>

#include "cardformat/container.h"
#include "converter/describe.h"
#include "converter/file_access.h"
#include "converter/output_name.h"

namespace viewer {

const cardformat::FormatRow* FormatNamedBy(const std::filesystem::path& name) {
    // Read without converting the name, which may not be text in any encoding.
    const std::string extension = converter::AsciiExtension(name);
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        if (extension.size() == row.extension().size() &&
            converter::EndsWithIgnoringCase(extension, row.extension())) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

std::string FilterEntry(std::string_view description, const std::string& patterns) {
    return std::string(description) + " (" + patterns + ")|" + patterns + "|";
}

std::string Patterns(std::span<const std::string_view> extensions) {
    std::string patterns;
    for (const std::string_view extension : extensions) {
        patterns += (patterns.empty() ? "*" : ";*") + std::string(extension);
    }
    return patterns;
}

}  // namespace

std::string OpenFilter() {
    std::string all;
    std::string each;
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        const std::string patterns = Patterns(row.extensions);
        all += (all.empty() ? "" : ";") + patterns;
        each += FilterEntry(converter::ContainerTitle(row.container), patterns);
    }
    return FilterEntry("All card files", all) + each + "All files|*.*|";
}

std::string SaveFilter() {
    std::string filter;
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        filter += FilterEntry(converter::ContainerTitle(row.container),
                              "*" + std::string(row.extension()));
    }
    return filter;
}

SaveResult SaveCardAs(const cardformat::CardFile& card, const std::filesystem::path& target) {
    const cardformat::FormatRow* format = FormatNamedBy(target);
    if (format == nullptr) {
        return NoFormatNamed{};
    }
    const bool fromDexDrive = card.located.container == cardformat::Container::DexDrive;
    const cardformat::WrapOptions options{
        fromDexDrive ? cardformat::ByteView(card.dexComments) : cardformat::ByteView(),
        card.vmpSeed};
    std::vector<std::uint8_t> header;
    if (!cardformat::BuildContainerHeader(format->container, card.wholeImage(), options, header)) {
        return SigningFailed{};
    }
    return converter::WriteOutputFile(target, header, card.wholeImage());
}

std::string Describe(const SaveResult& result) {
    if (const auto* written = std::get_if<converter::WriteResult>(&result)) {
        return written->outcome == converter::WriteOutcome::Written ? std::string()
                                                                    : converter::Describe(*written);
    }
    if (std::holds_alternative<NoFormatNamed>(result)) {
        return converter::DescribeNoFormatNamed();
    }
    return converter::Describe(cardformat::Rejection{cardformat::Rejection::Reason::CryptoFailed});
}

}  // namespace viewer
