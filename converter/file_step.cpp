#include "converter/file_step.h"

#include "converter/file_access.h"

namespace converter {

FileResult ConvertFile(ConversionRun& run, const std::filesystem::path& source,
                       const cardformat::ConversionRule& rule, const OutputChooser& chooseOutput) {
    std::vector<std::uint8_t>& content = run.buffer();
    const ReadResult read = ReadSourceFile(source, content);
    if (read.outcome != ReadOutcome::Read) {
        return NotRead{read};
    }
    const cardformat::PlanResult planned = cardformat::PlanConversion(rule, content);
    if (const auto* rejection = std::get_if<cardformat::Rejection>(&planned)) {
        return *rejection;
    }
    const std::optional<std::filesystem::path> output = chooseOutput(source);
    if (!output) {
        return NoOutputChosen{};
    }
    if (run.alreadyWritten(*output)) {
        return NotWritten{*output,
                          {WriteOutcome::Failed, std::make_error_code(std::errc::file_exists)}};
    }
    // The content was read whole before anything is replaced, so the source itself may be the
    // output.
    const auto& plan = std::get<cardformat::ConversionPlan>(planned);
    const WriteResult written = WriteOutputFile(*output, plan.header, plan.slice);
    if (written.outcome != WriteOutcome::Written) {
        return NotWritten{*output, written};
    }
    run.noteWritten(*output);
    return Written{*output};
}

}  // namespace converter
