#include "cardformat/save_file.h"

#include <algorithm>
#include <type_traits>

#include "cardformat/action_replay_file.h"
#include "cardformat/mcs_file.h"
#include "cardformat/raw_save_file.h"
#include "cardformat/save_file_name.h"

namespace cardformat {

namespace {

constexpr int kSizeWeight = 2;
constexpr int kTitleWeight = 1;
constexpr int kMcsStateWeight = 1;
constexpr int kPsvMagicWeight = 4;

// Ties go to the layout listed first.
constexpr std::array kLayoutsByPreference{SaveLayout::Psv, SaveLayout::Mcs,
                                          SaveLayout::ActionReplay, SaveLayout::Raw};

int score(SaveLayout layout, ByteView file) {
    const std::size_t header = headerSize(layout);
    int points = 0;
    if (file.size() >= header && (file.size() - header) % kBlockSize == 0) {
        points += kSizeWeight;
    }
    if (file.size() > header && hasTitleMagic(file.subspan(header))) {
        points += kTitleWeight;
    }
    if (layout == SaveLayout::Mcs && !file.empty() &&
        (file[kStateOffset] == static_cast<std::uint8_t>(AllocationState::First) ||
         file[kStateOffset] == static_cast<std::uint8_t>(AllocationState::DeletedFirst))) {
        points += kMcsStateWeight;
    }
    if (layout == SaveLayout::Psv && file.size() >= kPsvMagic.size() &&
        std::equal(kPsvMagic.begin(), kPsvMagic.end(), file.begin() + kPsvMagicOffset)) {
        points += kPsvMagicWeight;
    }
    return points;
}

// The row whose extension ends `fileName`, in any case; a raw save's names raw.
const SaveFormatRow* rowNamedBy(std::string_view fileName) {
    for (const SaveFormatRow& row : kSaveFormats) {
        if (!row.extension.empty() && endsWithInAnyCase(fileName, row.extension)) {
            return &row;
        }
    }
    return rawSaveExtension(fileName) ? &saveFormatRow(SaveFormat::Raw) : nullptr;
}

template <typename Read>
std::variant<SaveFileRead, SaveFileRefusal> asRead(SaveFormat format,
                                                   std::variant<Read, SaveRefusal> read) {
    if (auto* refusal = std::get_if<SaveRefusal>(&read)) {
        return SaveFileRefusal{format, *refusal};
    }
    if constexpr (std::is_same_v<Read, PsvRead>) {
        PsvRead& psv = std::get<PsvRead>(read);
        return SaveFileRead{std::move(psv.save), format, psv.signature};
    } else {
        return SaveFileRead{std::move(std::get<SaveData>(read)), format, std::nullopt};
    }
}

}  // namespace

std::size_t headerSize(SaveLayout layout) {
    switch (layout) {
        case SaveLayout::Mcs:
            return kMcsHeaderSize;
        case SaveLayout::ActionReplay:
            return kActionReplayHeaderSize;
        case SaveLayout::Psv:
            return kPsvHeaderSize;
        case SaveLayout::Raw:
            break;
    }
    return 0;
}

const SaveFormatRow* saveFormatNamed(std::string_view name) {
    const auto found = std::find_if(kSaveFormats.begin(), kSaveFormats.end(),
                                    [name](const SaveFormatRow& row) { return row.name == name; });
    return found == kSaveFormats.end() ? nullptr : &*found;
}

std::optional<SaveFormat> detectSaveFormat(ByteView file, std::string_view fileName) {
    const SaveFormatRow* named = rowNamedBy(fileName);
    std::optional<SaveLayout> best;
    int bestScore = 0;
    for (const SaveLayout layout : kLayoutsByPreference) {
        const int points = score(layout, file);
        const bool breaksTie = points == bestScore && named != nullptr && named->layout == layout &&
                               best != named->layout;
        if (points > bestScore || (points > 0 && breaksTie)) {
            best = layout;
            bestScore = points;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    if (named != nullptr && named->layout == *best) {
        return named->format;
    }
    const auto first =
        std::find_if(kSaveFormats.begin(), kSaveFormats.end(),
                     [&best](const SaveFormatRow& row) { return row.layout == *best; });
    return first->format;
}

std::variant<SaveFileRead, SaveFileRefusal> readSaveFile(ByteView file, std::string_view fileName) {
    const std::optional<SaveFormat> format = detectSaveFormat(file, fileName);
    if (!format) {
        return SaveFileRefusal{
            std::nullopt, SaveRefusal{.kind = SaveRefusal::Kind::WrongSize, .size = file.size()}};
    }
    switch (saveFormatRow(*format).layout) {
        case SaveLayout::Mcs:
            return asRead(*format, readMcsFile(file));
        case SaveLayout::ActionReplay:
            return asRead(*format, readActionReplayFile(file));
        case SaveLayout::Psv:
            return asRead(*format, readPsvFile(file));
        case SaveLayout::Raw:
            break;
    }
    return asRead(*format, readRawSaveFile(file, fileName));
}

std::optional<std::vector<std::uint8_t>> writeSaveFile(const SaveData& save, SaveFormat format,
                                                       const SignatureSeed& psvSeed) {
    switch (saveFormatRow(format).layout) {
        case SaveLayout::Mcs:
            return writeMcsFile(save);
        case SaveLayout::ActionReplay:
            return writeActionReplayFile(save);
        case SaveLayout::Psv:
            return writePsvFile(save, psvSeed);
        case SaveLayout::Raw:
            break;
    }
    return writeRawSaveFile(save);
}

}  // namespace cardformat
