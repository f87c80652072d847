#include "converter/batch.h"

#include "converter/file_access.h"
#include "converter/native_io.h"
#include "converter/output_name.h"

namespace converter {

namespace fs = std::filesystem;

namespace {

// "*.mem" matches every name that ends in ".mem", in any case.
bool MatchesPattern(const fs::path& name, std::string_view pattern) {
    const std::string_view ending = pattern.substr(pattern.find_first_not_of('*'));
    using View = std::basic_string_view<fs::path::value_type>;
    return EndsWithIgnoringCase(View(name.native()), ending);
}

bool IsListed(const fs::directory_entry& entry, std::string_view pattern) {
    if (!MatchesPattern(entry.path().filename(), pattern) || native::IsHidden(entry)) {
        return false;
    }
    std::error_code error;
    return entry.is_regular_file(error) && !error;  // follows links: a link to a card is listed
}

void Count(BatchTally& tally, const FileResult& result) {
    struct Counter {
        BatchTally& tally;
        void operator()(const Written&) const { ++tally.written; }
        void operator()(const cardformat::Rejection&) const { ++tally.rejected; }
        void operator()(const NotRead&) const { ++tally.notRead; }
        void operator()(const NotWritten&) const { ++tally.notWritten; }
        void operator()(const NoOutputChosen&) const {}
    };
    std::visit(Counter{tally}, result);
}

}  // namespace

BatchTally ConvertListedFiles(const fs::path& folder, const ConversionDirection& direction,
                              BatchObserver& observer) {
    BatchTally tally;
    std::error_code error;
    fs::directory_iterator listing(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        tally.listed = false;
        return tally;
    }
    ConversionRun run;
    const OutputChooser besideSource = [&](const fs::path& source) -> std::optional<fs::path> {
        return folder /
               OutputPathFor(source.filename(), direction.sourceEnding, direction.targetExtension);
    };
    // What a killed run left behind is cleared, once it is old enough to be no one's.
    const fs::file_time_type started = fs::file_time_type::clock::now();
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        const fs::directory_entry& entry = *listing;
        if (!IsListed(entry, direction.listingPattern)) {
            RemoveAbandonedTemporary(entry, direction.targetExtension, started);
            continue;
        }
        const fs::path source = entry.path();
        const FileResult result = ConvertFile(run, source, *direction.rule, besideSource);
        Count(tally, result);
        observer.fileDone(source, result, tally);
    }
    return tally;
}

std::string FinalMessage(const BatchTally& tally) {
    std::string text = std::to_string(tally.written) + " Files Processed";
    if (tally.notWritten > 0) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely on "\n" + std::string.
        text += '\n';
        text += std::to_string(tally.notWritten);
        text += " Files Could Not Be Written";
    }
    return text;
}

namespace {

// Shows the running count in the window's status line, repainting after every file.
class StatusProgress final : public BatchObserver {
  public:
    explicit StatusProgress(ConverterView& view) : m_view(view) {}
    void fileDone(const fs::path&, const FileResult& result, const BatchTally& tally) override {
        if (std::holds_alternative<Written>(result)) {
            m_view.setStatusText(std::to_string(tally.written) + " Processed.");
        }
        m_view.repaintNow();
    }

  private:
    ConverterView& m_view;
};

}  // namespace

void ConvertFolder(ConverterView& view, const ConversionDirection& direction) {
    const std::string text = view.sourceText();
    if (text.empty()) {
        view.btnSource_Click();
        return;
    }
    const fs::path folder = PathFromUtf8(DeriveFolder(text));
    StatusProgress progress(view);
    const BatchTally tally = ConvertListedFiles(folder, direction, progress);
    view.showMessage(FinalMessage(tally), view.caption());
    view.setStatusText(view.description());
}

}  // namespace converter
