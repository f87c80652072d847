#include "core/batch.h"

#include <algorithm>
#include <vector>

#include "core/file_access.h"
#include "core/native_io.h"
#include "core/output_name.h"

namespace core {

namespace fs = std::filesystem;

namespace {

// The listing pattern is the source ending behind an asterisk: "*.mem" lists every name that
// ends in ".mem", in any case. An empty ending lists every plain file, for a run that finds its
// cards by their content.
bool IsListed(const fs::directory_entry& entry, std::string_view ending) {
    using View = std::basic_string_view<fs::path::value_type>;
    if ((!ending.empty() &&
         !EndsWithIgnoringCase(View(entry.path().filename().native()), ending)) ||
        native::IsHidden(entry)) {
        return false;
    }
    std::error_code error;
    return entry.is_regular_file(error) && !error;  // follows links: a link to a card is listed
}

// A run over every file of a folder takes as its sources the cards it finds there in another
// container than the target's. It passes silently over the rest: cards already in the target's
// container, and files that are not cards and do not carry a card's name. A file named like a
// card that cannot be read as one is reported.
bool PassedOver(const ConversionDirection& direction, const fs::path& source,
                const FileResult& result) {
    if (!direction.rewrap || !direction.sourceEnding.empty()) {
        return false;
    }
    if (const auto* rejection = std::get_if<cardformat::Rejection>(&result)) {
        if (rejection->reason == cardformat::Rejection::Reason::SameContainer) {
            return true;
        }
    } else if (!std::holds_alternative<NotRead>(result)) {
        return false;
    }
    return !HasCardExtension(source.filename());
}

void Count(BatchTally& tally, const FileResult& result) {
    struct Counter {
        BatchTally& tally;
        void operator()(const Written& written) const {
            ++tally.written;
            if (written.missingData()) {
                ++tally.missingData;
            }
        }
        void operator()(const cardformat::Rejection&) const { ++tally.rejected; }
        void operator()(const NotRead&) const { ++tally.notRead; }
        void operator()(const NotWritten&) const { ++tally.notWritten; }
        void operator()(const NoOutputChosen&) const {}
    };
    std::visit(Counter{tally}, result);
}

}  // namespace

BatchTally ConvertListedFiles(const fs::path& folder, const ConversionDirection& direction,
                              BatchObserver& observer, const BatchOptions& options) {
    BatchTally tally;
    std::error_code error;
    fs::directory_iterator listing(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        tally.listed = false;
        return tally;
    }
    ConversionRun run(options.otherCards);
    const OutputChooser besideSource = [&](const fs::path& source) -> std::optional<fs::path> {
        return folder / OutputBeside(source.filename(), direction);
    };
    const auto convert = [&](const fs::path& source) {
        if (run.sourceOf(source) != nullptr) {
            return;  // this run's own output, listed after it was written
        }
        const FileResult result = ConvertFile(run, source, direction, besideSource);
        if (PassedOver(direction, source, result)) {
            return;
        }
        Count(tally, result);
        observer.fileDone(source, result, tally);
    };
    // Names alone: a path keeps each of its parts besides, some ten times the memory.
    std::vector<fs::path::string_type> byName;
    // What a killed run left behind is cleared, once it is old enough to be no one's.
    const fs::file_time_type started = fs::file_time_type::clock::now();
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        const fs::directory_entry& entry = *listing;
        if (!IsListed(entry, direction.sourceEnding)) {
            RemoveAbandonedTemporary(entry, direction.targetExtension, started);
        } else if (options.nameOrder) {
            byName.push_back(entry.path().filename().native());
        } else {
            convert(entry.path());
        }
    }
    std::ranges::sort(byName);
    for (const fs::path::string_type& name : byName) {
        convert(folder / name);
    }
    return tally;
}

std::string FinalMessage(const BatchTally& tally) {
    std::string text = std::to_string(tally.written) + " Files Processed";
    // Appended piece by piece: GCC 12 at -O3 warns falsely on "\n" + std::string.
    const auto addLine = [&text](int count, const char* words) {
        if (count > 0) {
            text += '\n';
            text += std::to_string(count);
            text += words;
        }
    };
    addLine(tally.notWritten, " Files Could Not Be Written");
    addLine(tally.missingData, " Files Were Missing Card Data");
    return text;
}

}  // namespace core
