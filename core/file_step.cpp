#include "core/file_step.h"

#include "core/file_access.h"
#include "core/output_name.h"

namespace core {

namespace fs = std::filesystem;

bool ConversionRun::isProtected(const fs::path& output) const {
    for (const fs::path& file : m_protected) {
        std::error_code error;
        if (output.lexically_normal() == file.lexically_normal() ||
            fs::equivalent(output, file, error)) {
            return true;
        }
    }
    return false;
}

namespace {

cardformat::PlanResult Plan(const ConversionDirection& direction, const fs::path& source,
                            ConversionRun& run) {
    if (direction.rewrap) {
        cardformat::RewrapRequest request = *direction.rewrap;
        const std::string extension = AsciiExtension(source);
        request.extension = extension;
        return cardformat::PlanRewrap(run.buffer(), request, run.rewrapBuffers());
    }
    return cardformat::PlanConversion(*direction.rule, run.buffer());
}

}  // namespace

FileResult ConvertFile(ConversionRun& run, const fs::path& source,
                       const ConversionDirection& direction, const OutputChooser& chooseOutput) {
    const ReadResult read = ReadSourceFile(source, run.buffer());
    if (read.outcome != ReadOutcome::Read) {
        return NotRead{read};
    }
    const cardformat::PlanResult planned = Plan(direction, source, run);
    if (const auto* rejection = std::get_if<cardformat::Rejection>(&planned)) {
        return *rejection;
    }
    const std::optional<fs::path> output = chooseOutput(source);
    if (!output) {
        return NoOutputChosen{};
    }
    if (const fs::path* first = run.sourceOf(*output)) {
        return NotWritten{*output, {WriteOutcome::Taken, {}}, *first};
    }
    if (run.isProtected(*output)) {
        return NotWritten{*output, {WriteOutcome::IsSource, {}}};
    }
    // The content was read whole before anything is replaced, so the source itself may be the
    // output.
    const auto& plan = std::get<cardformat::ConversionPlan>(planned);
    const WriteResult written = WriteOutputFile(*output, plan.header, plan.slice, plan.padding);
    if (written.outcome != WriteOutcome::Written) {
        return NotWritten{*output, written};
    }
    run.noteWritten(*output, source);
    return Written{*output, plan.shortfall, plan.sourceSignature};
}

}  // namespace core
