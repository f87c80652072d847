#include "converter/convert_folder.h"

#include "core/batch.h"
#include "core/output_name.h"

namespace converter {

namespace fs = std::filesystem;

namespace {

// Shows the running count in the window's status line, repainting after every file.
class StatusProgress final : public core::BatchObserver {
  public:
    explicit StatusProgress(ConverterView& view) : m_view(view) {}
    void fileDone(const fs::path&, const core::FileResult& result,
                  const core::BatchTally& tally) override {
        if (std::holds_alternative<core::Written>(result)) {
            m_view.setStatusText(std::to_string(tally.written) + " Processed.");
        }
        m_view.repaintNow();
    }

  private:
    ConverterView& m_view;
};

}  // namespace

void ConvertFolder(ConverterView& view, const core::ConversionDirection& direction) {
    const std::string text = view.sourceText();
    if (text.empty()) {
        view.btnSource_Click();
        return;
    }
    const fs::path folder = core::PathFromUtf8(core::DeriveFolder(text));
    StatusProgress progress(view);
    const core::BatchTally tally = core::ConvertListedFiles(folder, direction, progress);
    view.showMessage(core::FinalMessage(tally), view.caption());
    view.setStatusText(view.description());
}

}  // namespace converter
