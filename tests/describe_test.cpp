// The words a person reads about each outcome of a file.

#include "converter/describe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using converter::FileResult;
using Reason = cardformat::Rejection::Reason;

std::error_code Errc(std::errc value) {
    return std::make_error_code(value);
}

struct Case {
    FileResult result;
    std::string text;
};

TEST(Describe, SaysWhatBecameOfEachFile) {
    const Case cases[] = {
        {converter::Written{"a.gme"}, ""},
        {cardformat::Rejection{Reason::WrongSize, 131072, 1000},
         "rejected: size is 1000 bytes, expected 131072"},
        {cardformat::Rejection{Reason::NoSignature},
         "rejected: no card image (\"MC\" and four zero bytes) found"},
        {cardformat::Rejection{Reason::HeaderTooShort, 64, 63},
         "rejected: 63 bytes, shorter than the 64-byte VGS header"},
        {cardformat::Rejection{Reason::HeaderDiffers, 0, 0, 17},
         "rejected: not a VGS header (byte 17 differs)"},
        {converter::NotRead{{converter::ReadOutcome::Empty, {}}}, "not read: the file is empty"},
        {converter::NotRead{{converter::ReadOutcome::NotAFile, {}}}, "not read: not a plain file"},
        {converter::NotRead{{converter::ReadOutcome::TooLarge, Errc(std::errc::file_too_large)}},
         "not read: larger than any card file"},
        {converter::NotRead{{converter::ReadOutcome::Changed, {}}},
         "not read: the file changed while it was read"},
        {converter::NotRead{
             {converter::ReadOutcome::Unreadable, Errc(std::errc::no_such_file_or_directory)}},
         "not read: " + Errc(std::errc::no_such_file_or_directory).message()},
        {converter::NotWritten{
             "a.gme", {converter::WriteOutcome::ReadOnly, Errc(std::errc::permission_denied)}},
         "not written: the existing file is read-only"},
        {converter::NotWritten{"a.gme",
                               {converter::WriteOutcome::Failed, Errc(std::errc::file_exists)}},
         "not written: " + Errc(std::errc::file_exists).message()},
        {converter::NoOutputChosen{}, "not written: no output chosen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converter::Describe(c.result), c.text);
    }
}

}  // namespace
