#include "converter/describe.h"

namespace converter {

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
    }
    return "rejected";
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
    return "not written: " + result.error.message();
}

std::string Describe(const FileResult& result) {
    struct Describer {
        std::string operator()(const Written&) const { return {}; }
        std::string operator()(const cardformat::Rejection& why) const { return Describe(why); }
        std::string operator()(const NotRead& why) const { return Describe(why.why); }
        std::string operator()(const NotWritten& why) const { return Describe(why.why); }
        std::string operator()(const NoOutputChosen&) const {
            return "not written: no output chosen";
        }
    };
    return std::visit(Describer{}, result);
}

}  // namespace converter
