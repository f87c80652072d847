#include "core/file_step.h"

#include <algorithm>

#include "cardformat/card_file.h"
#include "core/file_access.h"
#include "core/open_card.h"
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

// Whether the plan writes `image` behind its header, as a reader sees it: the slice, then zeros,
// as far as one card image goes.
bool Writes(const cardformat::ConversionPlan& plan, cardformat::CardImageView image) {
    const auto fromSlice = static_cast<std::ptrdiff_t>(std::min(plan.slice.size(), image.size()));
    return std::equal(plan.slice.begin(), plan.slice.begin() + fromSlice, image.begin()) &&
           std::all_of(image.begin() + fromSlice, image.end(),
                       [](std::uint8_t byte) { return byte == 0; });
}

// The saves in use on the card that `output` holds, when it holds a card other than the one the
// plan writes. A missing or unreadable output, or one that holds no card, holds nothing to keep;
// nor does a link, which the write replaces without touching the card it points to.
std::optional<int> OtherCardIn(const fs::path& output, const cardformat::ConversionPlan& plan,
                               std::vector<std::uint8_t>& buffer) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(output, error)) ||
        ReadSourceFile(output, buffer).outcome != ReadOutcome::Read) {
        return std::nullopt;
    }
    const auto read = cardformat::ReadCardFile(buffer, AsciiExtension(output));
    const auto* existing = std::get_if<cardformat::CardFile>(&read);
    if (existing == nullptr || Writes(plan, existing->card.wholeImage())) {
        return std::nullopt;
    }
    return static_cast<int>(
        std::ranges::count(existing->card.model.saves, false, &cardformat::Save::deleted));
}

}  // namespace

FileResult ConvertFile(ConversionRun& run, const fs::path& source,
                       const ConversionDirection& direction, const OutputChooser& chooseOutput) {
    const ReadResult read = ReadSourceFile(source, run.buffer());
    if (read.outcome != ReadOutcome::Read) {
        return NotRead{read};
    }
    cardformat::PlanResult planned = Plan(direction, source, run);
    if (auto* rejection = std::get_if<cardformat::Rejection>(&planned)) {
        if (rejection->unrecognised) {
            LookForSave(*rejection->unrecognised, run.buffer(), source);
        }
        return std::move(*rejection);
    }
    const std::optional<fs::path> output = chooseOutput(source);
    if (!output) {
        return NoOutputChosen{};
    }
    if (const auto* first = run.sourceOf(*output)) {
        return NotWritten{*output, {WriteOutcome::Taken, {}}, fs::path(*first)};
    }
    if (run.isProtected(*output)) {
        return NotWritten{*output, {WriteOutcome::IsSource, {}}};
    }
    const auto& plan = std::get<cardformat::ConversionPlan>(planned);
    // Looked at right before the write: a card another program puts there in between is
    // replaced, as any output was before other cards were kept.
    if (run.otherCards() == OtherCards::Keep) {
        if (const auto saves = OtherCardIn(*output, plan, run.existingOutputBuffer())) {
            return NotWritten{*output, {WriteOutcome::OtherCard, {}}, {}, *saves};
        }
    }
    // The content was read whole before anything is replaced, so the source itself may be the
    // output.
    const WriteResult written = WriteOutputFile(*output, plan.header, plan.slice, plan.padding);
    if (written.outcome != WriteOutcome::Written) {
        return NotWritten{*output, written};
    }
    run.noteWritten(*output, source);
    return Written{*output, plan.shortfall, plan.sourceSignature};
}

}  // namespace core
