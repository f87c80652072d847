#include "converter/single_file.h"

#include "core/file_access.h"
#include "core/file_step.h"
#include "core/output_name.h"

namespace converter {

std::string NotWrittenMessage(const std::string& path) {
    return "File '" + path + "' could not be written.";
}

void ConvertOneFile(SingleFileView& view, const core::ConversionDirection& direction) {
    const std::string sourceText = view.sourceText();
    const std::filesystem::path source = core::PathFromUtf8(sourceText);
    if (sourceText.empty() || !core::FileExists(source)) {
        view.btnSource_Click();
        return;
    }

    std::string chosen;
    const core::OutputChooser askWhere =
        [&](const std::filesystem::path&) -> std::optional<std::filesystem::path> {
        const std::string proposed =
            core::OutputNameFor(sourceText, direction.sourceEnding, direction.targetExtension);
        chosen =
            view.SaveDialog(std::string(kSaveFilter), std::string(kSaveTitle), proposed, proposed);
        if (chosen.empty()) {
            return std::nullopt;
        }
        return core::PathFromUtf8(chosen);
    };
    core::ConversionRun run;
    const core::FileResult result = core::ConvertFile(run, source, direction, askWhere);
    // A file that cannot be read is as wrong a card as one the rule turns down.
    if (std::holds_alternative<core::NotRead>(result) ||
        std::holds_alternative<cardformat::Rejection>(result)) {
        view.showMessage(std::string(kWrongFormatMessage), view.caption());
    } else if (std::holds_alternative<core::NotWritten>(result)) {
        view.showMessage(NotWrittenMessage(chosen), view.caption());
    }
}

}  // namespace converter
