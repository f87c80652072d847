#include "core/describe.h"

#include <algorithm>
#include <vector>

#include "cardformat/card_model.h"
#include "cardformat/save_file.h"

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

// Why a signed file's signature fails, or nothing when it holds: `extension` names the file
// (".vmp"), `consoles` what refuses it ("PSP or Vita").
std::string SignatureText(cardformat::VmpSignatureStatus status, const std::string& extension,
                          const std::string& consoles) {
    switch (status) {
        case cardformat::VmpSignatureStatus::Valid:
            return {};
        case cardformat::VmpSignatureStatus::Wrong:
            return "the " + extension + " signature does not match the file: a " + consoles +
                   " will refuse it";
        case cardformat::VmpSignatureStatus::Missing:
            return "the " + extension + " file is not signed: a " + consoles + " will refuse it";
        case cardformat::VmpSignatureStatus::Unchecked:
            return "the " + extension +
                   " signature could not be checked: the system's crypto library failed";
    }
    return {};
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
    return SignatureText(status, ".vmp", "PSP or Vita");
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
    return CountOf(problems, "problem", "problems");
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

namespace {

using SaveKind = cardformat::SaveRefusal::Kind;

std::string Hex(std::uint64_t value) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + digits;
}

std::string SlotText(int slot) {
    return "slot " + std::to_string(slot) + ": ";
}

// "read as .psv", "read as a raw save".
std::string ReadAs(cardformat::SaveFormat format) {
    const cardformat::SaveFormatRow& row = cardformat::saveFormatRow(format);
    return row.extension.empty() ? std::string("read as a raw save")
                                 : "read as " + std::string(row.extension);
}

constexpr std::string_view kBadName = "its name is empty, longer than 20 characters or not ASCII";
constexpr std::string_view kNoSave = "no save begins in this slot";
constexpr std::string_view kNoTitle = "its first block does not begin with \"SC\" (nor \"sc\")";

std::string Why(const cardformat::SaveRefusal& why, cardformat::SaveFormat format) {
    const cardformat::SaveLayout layout = cardformat::saveFormatRow(format).layout;
    switch (why.kind) {
        case SaveKind::WrongSize: {
            const std::size_t header = cardformat::headerSize(layout);
            return "its " + std::to_string(why.size) + " bytes are not " +
                   (header == 0 ? std::string()
                                : "a " + std::to_string(header) + "-byte header and ") +
                   "whole blocks of 8192 bytes";
        }
        case SaveKind::BlockCount:
            return "it holds " + std::to_string(why.blocks) + " blocks, where a save has 1 to 15";
        case SaveKind::HeaderMismatch:
            return "its header holds " + Hex(why.found) + " at " + Hex(why.offset) +
                   ", which does not add up";
        case SaveKind::BadName:
            return "the save's name is empty, longer than 20 characters or not ASCII";
        case SaveKind::NoTitleFrame:
            return std::string(kNoTitle);
        case SaveKind::Unnamable:
            break;
    }
    return "a raw save is named by its file, and this file's name gives no save's name: "
           "rename it after the save (as BASLUS-00067DRAX00)";
}

std::string UnfitReason(const cardformat::UnfitFileName& unfit) {
    using Reason = cardformat::UnfitFileName::Reason;
    switch (unfit.reason) {
        case Reason::Character: {
            const auto byte = static_cast<unsigned char>(unfit.character);
            if (byte < 0x20 || byte == 0x7F) {
                return "a control character cannot stand in a file name";
            }
            return std::string("the character '") + unfit.character +
                   "' cannot stand in a file name here";
        }
        case Reason::DotName:
            return "\".\" and \"..\" name folders";
        case Reason::DeviceName:
            return "Windows takes it for a device's name";
        case Reason::TrailingDotOrSpace:
            return "Windows drops the dot or space it ends in";
        case Reason::ReadsAsAnother:
            break;
    }
    return "a file of that name would read back as another save's";
}

}  // namespace

std::string Describe(const cardformat::SaveFileRefusal& refusal) {
    if (!refusal.format) {
        return "neither a card nor a save file (" + std::to_string(refusal.why.size) +
               " bytes, no card image and no save's blocks of 8192 bytes)";
    }
    return "not a save file (" + ReadAs(*refusal.format) +
           "): " + Why(refusal.why, *refusal.format);
}

std::string Describe(const SourceRefusal& refusal) {
    if (const auto* read = std::get_if<ReadResult>(&refusal)) {
        return Describe(*read);
    }
    return Describe(std::get<cardformat::SaveFileRefusal>(refusal));
}

namespace {

// Why a save that begins at a slot is not taken out, without the slot.
std::string TakeReason(const TakeRefusal& refusal) {
    const std::string cannot = "the save cannot be taken out: ";
    if (std::holds_alternative<SaveCutShort>(refusal)) {
        return cannot + "the file ends before its blocks do";
    }
    const auto& why = std::get<cardformat::ExportRefusal>(refusal);
    using Kind = cardformat::ExportRefusal::Kind;
    switch (why.kind) {
        case Kind::NoSave:
            return std::string(kNoSave);
        case Kind::ChainMismatch:
            return cannot + "its chain holds " + CountOf(why.blocks, "block", "blocks") +
                   " where its size asks for " + std::to_string(why.needed);
        case Kind::NotASave:
            break;
    }
    return cannot + std::string(why.why == SaveKind::BadName ? kBadName : kNoTitle);
}

}  // namespace

std::string Describe(const TakeRefusal& refusal, int slot) {
    return SlotText(slot) + TakeReason(refusal);
}

std::string Describe(const cardformat::EditRefusal& refusal, Edit edit, Audience audience,
                     const std::string& name) {
    using Kind = cardformat::EditRefusal::Kind;
    const std::string slot = SlotText(refusal.slot);
    switch (refusal.kind) {
        case Kind::DirectoryProblems: {
            std::string text = "not edited: its directory has problems";
            for (std::size_t i = 0; i < refusal.problems.size(); ++i) {
                const cardformat::Problem& problem = refusal.problems[i];
                text += i == 0 ? ": " : "; ";
                text +=
                    (problem.slot ? SlotText(*problem.slot) : std::string()) + Describe(problem);
            }
            return text;
        }
        case Kind::StateMismatch:
            return "not edited: slot " + std::to_string(refusal.slot) +
                   " is marked free or deleted, yet a save in use reaches it";
        case Kind::NoSave:
            return slot + std::string(kNoSave);
        case Kind::NotInUse:
            return slot + "not deleted: the save is deleted already";
        case Kind::NotDeleted:
            return slot + "not restored: the save is in use";
        case Kind::BlocksTaken:
            return slot + "not restored: another save has taken a block of it since";
        case Kind::NameInUse:
            if (edit == Edit::Restore) {
                return "not restored: the save in slot " + std::to_string(refusal.slot) +
                       " has its name now";
            }
            return "not imported: the save in slot " + std::to_string(refusal.slot) + " is named " +
                   name + " already" +
                   (audience == Audience::CommandLine ? "; --replace replaces it"
                                                      : "; delete it first to replace it");
        case Kind::NoRoom:
            break;
    }
    return "not imported: the save needs " + CountOf(refusal.needed, "block", "blocks") +
           ", and the card has " + FreeBlocksText(static_cast<int>(refusal.available));
}

std::string DescribePsvWarning(cardformat::VmpSignatureStatus status) {
    if (status == cardformat::VmpSignatureStatus::Valid) {
        return {};
    }
    return "warning: " + SignatureText(status, ".psv", "PS3") +
           "; its save was imported all the same";
}

std::string Describe(const ImportNote& note, Audience audience) {
    struct Describer {
        const ImportNote& note;
        Audience audience;
        std::string operator()(const SaveImported&) const { return {}; }
        std::string operator()(const cardformat::EditRefusal& why) const {
            return Describe(why, Edit::Import, audience, note.name);
        }
        // The slot is the note's own, which the front end names with the file.
        std::string operator()(const TakeRefusal& why) const {
            return "not imported: " + TakeReason(why);
        }
        std::string operator()(const SourceRefusal& why) const { return Describe(why); }
        std::string operator()(cardformat::VmpSignatureStatus status) const {
            return DescribePsvWarning(status);
        }
    };
    return std::visit(Describer{note, audience}, note.what);
}

std::string DescribeImported(const std::string& name, int slot) {
    return "slot " + std::to_string(slot) + " (" + name + ")";
}

std::string DescribeReplaced(const std::string& name, int slot) {
    return SlotText(slot) + name + " deleted for the save imported under its name";
}

std::string DescribeEdited(Edit edit, const std::string& name, int slot) {
    return SlotText(slot) + name +
           (edit == Edit::Delete    ? " deleted"
            : edit == Edit::Restore ? " restored"
                                    : " imported");
}

std::string DescribeCreated(cardformat::Container container) {
    return "created: a formatted card (" + std::string(cardformat::RowOf(container).name) + ")";
}

std::string DescribeRemoved(const cardformat::RemovedSave& removed) {
    return SlotText(removed.slot) + "the deleted save " + removed.name +
           " removed: the save imported took a block of it";
}

bool ConcernsTarget(const ExportNote& note) {
    return !std::holds_alternative<TakeRefusal>(note.what) &&
           !std::holds_alternative<cardformat::UnfitFileName>(note.what);
}

std::string Describe(const ExportResult& result, const std::string& name) {
    if (const auto* write = std::get_if<WriteResult>(&result)) {
        return write->outcome == WriteOutcome::Written ? std::string() : Describe(*write);
    }
    if (std::holds_alternative<SigningFailed>(result)) {
        return "not written: the system's crypto library could not sign the .psv";
    }
    return "not written: a raw save's file must be named after its save, " + name +
           ", or it reads back as another save";
}

std::string Describe(const ExportNote& note, Audience audience) {
    struct Describer {
        const ExportNote& note;
        Audience audience;
        std::string operator()(const WriteResult& write) const {
            return Describe(ExportResult{write}, note.name);
        }
        std::string operator()(const TakeRefusal& why) const { return Describe(why, note.slot); }
        std::string operator()(const cardformat::UnfitFileName& unfit) const {
            return SlotText(note.slot) + "not exported: " + note.name +
                   " cannot be a raw save's file name: " + UnfitReason(unfit) +
                   (audience == Audience::CommandLine ? "; export it with --as mcs"
                                                      : "; export it as MCS");
        }
        std::string operator()(ExportClash clash) const {
            return clash == ExportClash::IsCard
                       ? "not written: it is the card's own file"
                       : "not written: another save of this export was written under this name";
        }
        std::string operator()(SigningFailed failed) const {
            return Describe(ExportResult{failed}, note.name);
        }
        std::string operator()(RawNameMismatch mismatch) const {
            return Describe(ExportResult{mismatch}, note.name);
        }
    };
    return std::visit(Describer{note, audience}, note.what);
}

std::string EditName(Edit edit, const std::vector<std::string>& names) {
    const std::string_view verb = edit == Edit::Import   ? "Import"
                                  : edit == Edit::Delete ? "Delete"
                                                         : "Restore";
    if (names.size() == 1) {
        return std::string(verb) + " " + names.front();
    }
    return std::string(verb) + " " + std::to_string(names.size()) + " saves";
}

std::string ExportedText(int count) {
    return "Exported " + CountOf(static_cast<std::size_t>(count), "save", "saves");
}

std::string ImportedText(int count) {
    return "Imported " + CountOf(static_cast<std::size_t>(count), "save", "saves");
}

std::string_view SaveFormatTitle(cardformat::SaveFormat format) {
    switch (cardformat::saveFormatRow(format).layout) {
        case cardformat::SaveLayout::Mcs:
            return "MCS save";
        case cardformat::SaveLayout::ActionReplay:
            return "54-byte header save (Action Replay, GameShark, Xploder)";
        case cardformat::SaveLayout::Psv:
            return "PS3 save";
        case cardformat::SaveLayout::Raw:
            break;
    }
    return "Raw save, named after it";
}

std::string SavedText(const std::string& fileName, bool as) {
    return (as ? "Saved as " : "Saved ") + fileName;
}

std::string UnsavedQuestion(const std::string& fileName) {
    return "The card of " + fileName + " has changes that are not saved.\nSave them first?";
}

std::string AboutViewerText(std::string_view version, std::string_view qtVersion) {
    return "PlayStation Memory Card Viewer " + std::string(version) +
           "\n\nShows what a PlayStation memory card holds, moves its saves in and out, and "
           "saves it in any format of the PlayStation memory-card converters.\n\n"
           "Licence: proprietary; all rights reserved.\n"
           "Built with Qt " +
           std::string(qtVersion) + ", under the GNU LGPL version 3.";
}

std::string DescribeNoContainerNamed() {
    std::string text = "not created: the name ends in none of ";
    std::vector<std::string_view> extensions;
    for (const cardformat::ContainerRow& row : cardformat::kContainers) {
        extensions.insert(extensions.end(), row.extensions.begin(), row.extensions.end());
    }
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) {
            text += i + 1 == extensions.size() ? " and " : ", ";
        }
        text += extensions[i];
    }
    return text + ", which name the container of a new card";
}

}  // namespace core
