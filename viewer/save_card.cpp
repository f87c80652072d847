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
        if (extension.size() == row.extension.size() &&
            converter::EndsWithIgnoringCase(extension, row.extension)) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

// Built by appending: GCC 12 at -O3 warns falsely about temporaries joined with +.
void AddFilterEntry(std::string& filter, std::string_view description,
                    const std::string& patterns) {
    filter.append(description).append(" (").append(patterns).append(")|");
    filter.append(patterns).append("|");
}

std::string Patterns(std::span<const std::string_view> extensions) {
    std::string patterns;
    for (const std::string_view extension : extensions) {
        patterns.append(patterns.empty() ? "*" : ";*").append(extension);
    }
    return patterns;
}

}  // namespace

std::string OpenFilter() {
    std::string all;
    std::string each;
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        const std::string patterns = Patterns(row.extensions);
        all.append(all.empty() ? "" : ";").append(patterns);
        AddFilterEntry(each, converter::ContainerTitle(row.container), patterns);
    }
    std::string filter;
    AddFilterEntry(filter, "All card files", all);
    return filter.append(each).append("All files|*.*|");
}

std::string SaveFilter() {
    std::string filter;
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        AddFilterEntry(filter, converter::ContainerTitle(row.container),
                       std::string("*").append(row.extension));
    }
    return filter;
}

SaveResult SaveCardAs(const cardformat::CardFile& file, const std::filesystem::path& target) {
    const cardformat::FormatRow* format = FormatNamedBy(target);
    if (format == nullptr) {
        return NoFormatNamed{};
    }
    const cardformat::Card& card = file.card;
    const cardformat::WrapOptions options{card.dexComments, file.vmpSeed};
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
