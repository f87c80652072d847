#include "viewer/file_filters.h"

#include "cardformat/container.h"
#include "core/describe.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "core/save_transfer.h"

namespace viewer {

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
        AddFilterEntry(each, core::ContainerTitle(row.container), patterns);
    }
    std::string filter;
    AddFilterEntry(filter, "All card files", all);
    return filter.append(each).append("All files|*.*|");
}

std::string SaveFilter() {
    std::string filter;
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        AddFilterEntry(filter, core::ContainerTitle(row.container),
                       std::string("*").append(row.extension));
    }
    return filter;
}

std::string ExportFilter() {
    std::string filter;
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        AddFilterEntry(
            filter, core::SaveFormatTitle(row.format),
            row.extension.empty() ? std::string("*") : std::string("*").append(row.extension));
    }
    return filter;
}

std::string ImportFilter() {
    std::string saves;
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        if (!row.extension.empty()) {
            saves.append(saves.empty() ? "*" : ";*").append(row.extension);
        }
    }
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        saves.append(";").append(Patterns(row.extensions));
    }
    std::string filter;
    AddFilterEntry(filter, "Saves and cards", saves);
    return filter.append("All files|*.*|");
}

std::optional<cardformat::SaveFormat> ExportFormatAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cardformat::kSaveFormats.size()) {
        return std::nullopt;
    }
    return cardformat::kSaveFormats[static_cast<std::size_t>(index)].format;
}

ExportChoice ExportChoiceFor(const std::filesystem::path& path, int index) {
    if (const auto named = core::SaveFormatNamedBy(path)) {
        return {*named, path};
    }
    const cardformat::SaveFormat format =
        ExportFormatAt(index).value_or(cardformat::SaveFormat::Mcs);
    std::filesystem::path named = path;
    named += std::string(cardformat::saveFormatRow(format).extension);
    return {format, named};
}

std::filesystem::path SaveAsPath(const std::filesystem::path& chosen, int index) {
    if (core::FormatNamedBy(chosen) != nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= cardformat::kFormats.size()) {
        return chosen;
    }
    std::filesystem::path named = chosen;
    named += std::string(cardformat::kFormats[static_cast<std::size_t>(index)].extension);
    return named;
}

std::vector<std::string> ExportFormatNames() {
    std::vector<std::string> names;
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        std::string name(core::SaveFormatTitle(row.format));
        if (!row.extension.empty()) {
            name.append(" (").append(row.extension).append(")");
        }
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace viewer
