#include "viewer/file_filters.h"

#include "cardformat/container.h"
#include "core/describe.h"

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

}  // namespace viewer
