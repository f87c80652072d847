// convert and batch: cards written into another container, beside their sources or where -o says.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/report.h"
#include "core/batch.h"
#include "core/describe.h"
#include "core/direction.h"
#include "core/file_step.h"
#include "core/output_name.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// One line per file: on standard output for an output written, on standard error for a file
// that was not converted, naming the output where the write failed and the source otherwise; and
// a line on standard error for what a written card had lost or a warning. True when the file
// converted whole.
bool Report(const fs::path& source, const core::FileResult& result) {
    const auto* written = std::get_if<core::Written>(&result);
    if (written == nullptr) {
        // An output another source took is that other source's: the line is this source's.
        const auto* notWritten = std::get_if<core::NotWritten>(&result);
        const bool namesOutput =
            notWritten != nullptr && notWritten->why.outcome != core::WriteOutcome::Taken;
        Complain(namesOutput ? notWritten->output : source, core::Describe(result, Shown));
        return false;
    }
    std::cout << Shown(source) << " -> " << Shown(written->output) << '\n';
    if (written->sourceSignature &&
        *written->sourceSignature != cardformat::VmpSignatureStatus::Valid) {
        Complain(source, "warning: " + core::Describe(*written->sourceSignature) +
                             "; its card was converted all the same");
    }
    if (written->missingData()) {
        Complain(source, "completed with zero bytes: " + core::Describe(*written->shortfall));
        return false;
    }
    return true;
}

class PrintingObserver final : public core::BatchObserver {
  public:
    void fileDone(const fs::path& source, const core::FileResult& result,
                  const core::BatchTally&) override {
        Report(source, result);
    }
};

core::ConversionDirection DirectionFor(const Invocation& invocation) {
    const cardformat::FormatRow* from = invocation.from;
    const cardformat::FormatRow& to = *invocation.to;
    // Between the converter programs' own formats, named on both sides, their rules apply.
    if (from != nullptr && from->format && to.format) {
        return core::DirectionBetween(*from->format, *to.format);
    }
    return core::DirectionByContent(from, to);
}

core::OtherCards OtherCardsFor(const Invocation& invocation) {
    return invocation.force ? core::OtherCards::Replace : core::OtherCards::Keep;
}

}  // namespace

int RunConvert(const Invocation& invocation) {
    core::ConversionDirection direction = DirectionFor(invocation);
    // A card already in the target's container is written anew when asked for: a .vmp signed
    // again, a DexDrive file cut short made whole. Beside itself its output is the source, which
    // only -o may name.
    if (direction.rewrap) {
        direction.rewrap->refuseSameContainer = false;
    }
    core::ConversionRun run(OtherCardsFor(invocation));
    // An output named by -o, file or folder, may be anything; a folder puts the output there
    // under its usual name, and then, as beside its source, names no source.
    std::optional<fs::path> named;
    std::optional<fs::path> intoFolder;
    if (invocation.output) {
        const fs::path output = core::PathFromUtf8(*invocation.output);
        std::error_code error;
        (fs::is_directory(output, error) ? intoFolder : named) = output;
    }
    std::vector<fs::path> sources;
    for (const std::string& text : invocation.operands) {
        sources.push_back(core::PathFromUtf8(text));
        if (!named) {
            run.protect(sources.back());
        }
    }
    const core::OutputChooser output = [&](const fs::path& source) -> std::optional<fs::path> {
        if (named) {
            return named;
        }
        return intoFolder ? *intoFolder / core::OutputBeside(source.filename(), direction)
                          : core::OutputBeside(source, direction);
    };
    bool allWhole = true;
    for (const fs::path& source : sources) {
        allWhole = Report(source, core::ConvertFile(run, source, direction, output)) && allWhole;
    }
    return allWhole ? kExitOk : kExitSomeFailed;
}

int RunBatch(const Invocation& invocation) {
    const core::ConversionDirection direction = DirectionFor(invocation);
    // A folder is itself, however it is typed; a file names its folder.
    const std::string& text = invocation.operands[0];
    fs::path folder = core::PathFromUtf8(text);
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        folder = core::PathFromUtf8(core::DeriveFolder(text));
    }
    PrintingObserver observer;
    const core::BatchTally tally = core::ConvertListedFiles(
        folder, direction, observer, {.nameOrder = true, .otherCards = OtherCardsFor(invocation)});
    if (!tally.listed) {
        Complain(folder, "cannot list this folder");
    }
    std::cout << core::FinalMessage(tally) << '\n';
    const bool allConverted = tally.listed && tally.rejected == 0 && tally.notRead == 0 &&
                              tally.notWritten == 0 && tally.missingData == 0;
    return allConverted ? kExitOk : kExitSomeFailed;
}

}  // namespace cli
