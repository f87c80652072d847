#include "core/describe.h"

#include <algorithm>
#include <vector>

#include "cardformat/card_model.h"

namespace core {

std::string Describe(const cardformat::Rejection& rejection) {
    using Reason = cardformat::Rejection::Reason;
    switch (rejection.reason) {
        case Reason::WrongSize:
            return "rejected: size is " + std::to_string(rejection.found) + " bytes, expected " +
                   std::to_string(rejection.expected);
        case Reason::NoSignature:
            return "rejected: no card image (\"MC\" and four zero bytes) found";
        case Reason::HeaderTooShort:
            return "rejected: " + std::to_string(rejection.found) +
                   " bytes, shorter than the 64-byte VGS header";
        case Reason::HeaderDiffers:
            return "rejected: not a VGS header (byte " + std::to_string(rejection.offset) +
                   " differs)";
        case Reason::NotACard:
            return rejection.unrecognised ? DescribeNotACard(*rejection.unrecognised)
                                          : std::string("not a memory card");
        case Reason::OtherContainer:
            return "rejected: a " + std::string(cardformat::RowOf(rejection.container).name) +
                   " file, not a " + std::string(cardformat::RowOf(rejection.wanted).name) +
                   " file";
        case Reason::SameContainer:
            return "rejected: already a " +
                   std::string(cardformat::RowOf(rejection.container).name) + " file";
        case Reason::CryptoFailed:
            return "rejected: the system's crypto library could not sign the card";
    }
    return "rejected";
}

namespace {

// "at 0: 6A 75 6E 6B 0A, at 64: nothing, ...".
std::string SightingsText(const cardformat::Unrecognised& unrecognised) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const cardformat::Sighting& sighting : unrecognised.looked) {
        text += text.empty() ? "" : ", ";
        text += "at " + std::to_string(sighting.offset) + ":";
        if (sighting.count == 0) {
            text += " nothing";
        }
        for (std::size_t b = 0; b < sighting.count; ++b) {
            text += ' ';
            text += kHex[sighting.bytes[b] >> 4];
            text += kHex[sighting.bytes[b] & 0xF];
        }
    }
    return text;
}

std::string CountOf(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string Describe(const cardformat::Unrecognised& unrecognised) {
    return "not a card file (" + std::to_string(unrecognised.fileSize) +
           " bytes; no \"MC\" and four zero bytes where a card file's image begins: " +
           SightingsText(unrecognised) + ")";
}

std::string DescribeNotACard(const cardformat::Unrecognised& unrecognised) {
    const std::size_t size = unrecognised.fileSize;
    if (const auto& save = unrecognised.save) {
        const std::string blocks =
            CountOf(static_cast<std::size_t>(save->blocks), "block", "blocks");
        return "a single save (" + (save->name.empty() ? blocks : save->name + ", " + blocks) +
               "), not a card: `cardconv import CARD FILE` puts it on a card";
    }
    if (unrecognised.text) {
        return "not a memory card: " + CountOf(size, "byte", "bytes") + " of text";
    }
    return "not a memory card: " + CountOf(size, "byte", "bytes") +
           " without a card image (\"MC\" and four zero bytes) where a card file holds one (" +
           SightingsText(unrecognised) + ")";
}

std::string Describe(const ReadResult& result) {
    switch (result.outcome) {
        case ReadOutcome::Empty:
            return "not read: the file is empty";
        case ReadOutcome::NotAFile:
            return "not read: not a plain file";
        case ReadOutcome::TooLarge:
            return "not read: larger than any card file";
        case ReadOutcome::Changed:
            return "not read: the file changed while it was read";
        case ReadOutcome::Unreadable:
        case ReadOutcome::Read:
            break;
    }
    return "not read: " + result.error.message();
}

std::string Describe(const WriteResult& result) {
    if (result.outcome == WriteOutcome::ReadOnly) {
        return "not written: the existing file is read-only";
    }
    if (result.outcome == WriteOutcome::IsSource) {
        return "not written: it is one of the sources; name the output with -o (the source "
               "itself to write it anew)";
    }
    return "not written: " + result.error.message();
}

namespace {

// "1", "1 and 2", "1, 2 and 3".
std::string ListOf(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            text += i + 1 == numbers.size() ? " and " : ", ";
        }
        text += std::to_string(numbers[i]);
    }
    return text;
}

}  // namespace

std::string Describe(const cardformat::Shortfall& shortfall) {
    if (shortfall.harmless()) {
        return {};
    }
    std::string text = "the card image ends after " + std::to_string(shortfall.presentBytes) +
                       " of its " + std::to_string(cardformat::kCardImageSize) + " bytes; ";
    if (shortfall.directoryCut) {
        return text + "its directory is incomplete";
    }
    std::vector<int> slots;
    for (int slot = cardformat::kFirstSlot; slot <= cardformat::kLastSlot; ++slot) {
        if (shortfall.slotCut(slot)) {
            slots.push_back(slot);
        }
    }
    return text + (slots.size() == 1 ? "the block of slot " : "the blocks of slots ") +
           ListOf(slots) + (slots.size() == 1 ? " is missing" : " are missing");
}

namespace {

struct ProblemWords {
    cardformat::ProblemKind kind;
    std::string_view name;
    std::string_view text;
};

constexpr ProblemWords kProblemWords[] = {
    {cardformat::ProblemKind::NotCardHeader, "not_card_header",
     "the header frame does not begin with \"MC\": not a formatted card"},
    {cardformat::ProblemKind::HeaderChecksum, "header_checksum",
     "the header frame's checksum is wrong"},
    {cardformat::ProblemKind::DirectoryChecksum, "directory_checksum",
     "the directory frame's checksum is wrong"},
    {cardformat::ProblemKind::UnknownState, "unknown_state",
     "the directory frame holds an unknown allocation state"},
    {cardformat::ProblemKind::LinkOutOfRange, "link_out_of_range",
     "the link to the save's next block points outside the card"},
    {cardformat::ProblemKind::ChainLoops, "chain_loops",
     "the link to the save's next block leads back into the same save"},
    {cardformat::ProblemKind::ChainLength, "chain_length",
     "the save's blocks disagree with the size in its first frame"},
    {cardformat::ProblemKind::TooManyBlocks, "too_many_blocks",
     "the save's size asks for more blocks than a card holds"},
    {cardformat::ProblemKind::CrossLinked, "cross_linked", "the block belongs to two saves"},
    {cardformat::ProblemKind::UnreachedBlock, "unreached_block",
     "a middle or last block of a save that no save reaches"},
    {cardformat::ProblemKind::NoTitleFrame, "no_title_frame",
     "the save's first block holds no title frame (\"SC\")"},
    {cardformat::ProblemKind::BrokenSectorListed, "broken_sector",
     "the broken-sector list marks a sector of the card as broken"},
};

const ProblemWords& WordsFor(cardformat::ProblemKind kind) {
    for (const ProblemWords& words : kProblemWords) {
        if (words.kind == kind) {
            return words;
        }
    }
    return kProblemWords[0];  // every kind has its row: a test holds them
}

}  // namespace

std::string Describe(const cardformat::Problem& problem) {
    return std::string(WordsFor(problem.kind).text);
}

std::string_view KindName(cardformat::ProblemKind kind) {
    return WordsFor(kind).name;
}

std::string_view KindName(cardformat::FileProblem::Kind kind) {
    return kind == cardformat::FileProblem::Kind::CutShort ? "cut_short" : "signature";
}

std::string Describe(const cardformat::FileProblem& problem, const cardformat::CardFile& file) {
    if (problem.kind == cardformat::FileProblem::Kind::Signature) {
        return file.signature ? Describe(*file.signature) : std::string("no .vmp signature");
    }
    const std::size_t present = file.shortfall ? file.shortfall->presentBytes : 0;
    const std::string ends = "the file ends after " + std::to_string(present) + " of the card's " +
                             std::to_string(cardformat::kCardImageSize) + " bytes";
    return problem.slot ? ends + ", before this block's end" : ends + ", within its directory";
}

std::string Describe(cardformat::VmpSignatureStatus status) {
    switch (status) {
        case cardformat::VmpSignatureStatus::Valid:
            return {};
        case cardformat::VmpSignatureStatus::Wrong:
            return "the .vmp signature does not match the file: a PSP or Vita will refuse it";
        case cardformat::VmpSignatureStatus::Missing:
            return "the .vmp file is not signed: a PSP or Vita will refuse it";
        case cardformat::VmpSignatureStatus::Unchecked:
            return "the .vmp signature could not be checked: the system's crypto library failed";
    }
    return {};
}

std::string_view RegionName(cardformat::Region region) {
    switch (region) {
        case cardformat::Region::NorthAmerica:
            return "North America";
        case cardformat::Region::Europe:
            return "Europe";
        case cardformat::Region::Japan:
            return "Japan";
        case cardformat::Region::None:
            break;
    }
    return {};
}

std::vector<ReportedProblem> ProblemsOf(const cardformat::CardFile& file) {
    std::vector<ReportedProblem> problems;
    for (const cardformat::Problem& problem : file.card.model.problems) {
        problems.push_back({std::string(KindName(problem.kind)), problem.slot, Describe(problem)});
    }
    for (const cardformat::FileProblem& problem : file.problems) {
        problems.push_back(
            {std::string(KindName(problem.kind)), problem.slot, Describe(problem, file)});
    }
    return problems;
}

std::string Describe(const NotWritten& notWritten, ShowPath show) {
    switch (notWritten.why.outcome) {
        case WriteOutcome::Taken:
            return show(notWritten.output) + " is the output of " + show(notWritten.writtenFrom) +
                   " already";
        case WriteOutcome::OtherCard: {
            const auto saves = static_cast<std::size_t>(notWritten.otherCardSaves);
            return "not written: it holds a different card (" +
                   (saves == 0 ? std::string("no saves") : CountOf(saves, "save", "saves")) +
                   "); --force replaces it";
        }
        default:
            return Describe(notWritten.why);
    }
}

std::string Describe(const FileResult& result, ShowPath show) {
    struct Describer {
        ShowPath show;
        std::string operator()(const Written&) const { return {}; }
        std::string operator()(const cardformat::Rejection& why) const { return Describe(why); }
        std::string operator()(const NotRead& why) const { return Describe(why.why); }
        std::string operator()(const NotWritten& why) const { return Describe(why, show); }
        std::string operator()(const NoOutputChosen&) const {
            return "not written: no output chosen";
        }
    };
    return std::visit(Describer{show}, result);
}

std::string_view SaveStateName(const cardformat::Save& save) {
    return save.deleted ? "deleted" : "in use";
}

std::string SlotStateText(const cardformat::CardModel& card, int slot) {
    const cardformat::SlotInfo& info = card.slot(slot);
    switch (info.use) {
        case cardformat::SlotUse::Free:
            return "free";
        case cardformat::SlotUse::Unreached:
            return "reached by no save";
        case cardformat::SlotUse::FirstBlock:
        case cardformat::SlotUse::LaterBlock:
            break;
    }
    const cardformat::Save& save = card.saves.at(*info.save);
    if (info.use == cardformat::SlotUse::FirstBlock) {
        return std::string(SaveStateName(save));
    }
    const auto at = std::find(save.blocks.begin(), save.blocks.end(), slot);
    return "block " + std::to_string(at - save.blocks.begin() + 1) + " of " +
           std::to_string(save.blocks.size()) + " of slot " + std::to_string(save.slot);
}

std::string FreeBlocksText(int count) {
    return std::to_string(count) + (count == 1 ? " free block" : " free blocks");
}

std::string HealthText(std::size_t problems) {
    if (problems == 0) {
        return "No problems";
    }
    return std::to_string(problems) + (problems == 1 ? " problem" : " problems");
}

std::string_view ContainerTitle(cardformat::Container container) {
    switch (container) {
        case cardformat::Container::Raw:
            return "bleem! / raw card image";
        case cardformat::Container::Vgs:
            return "Virtual Game Station";
        case cardformat::Container::DexDrive:
            return "DexDrive";
        case cardformat::Container::Vmp:
            return "PSP / PS Vita";
    }
    return {};
}

std::string DescribeNoFormatNamed() {
    std::string text = "not written: the name ends in none of ";
    for (std::size_t i = 0; i < cardformat::kFormats.size(); ++i) {
        if (i > 0) {
            text += i + 1 == cardformat::kFormats.size() ? " and " : ", ";
        }
        text += cardformat::kFormats[i].extension;
    }
    return text + ", which name the format to write";
}

}  // namespace core
