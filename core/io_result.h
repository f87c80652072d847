#pragma once

// What became of reading a source or writing an output: the outcome, and the system's error where
// there was one.

#include <system_error>

namespace core {

enum class ReadOutcome {
    Read,
    Empty,       // 0 bytes
    NotAFile,    // a folder, FIFO, device or anything else that is not a plain file
    TooLarge,    // more than the limit
    Unreadable,  // missing, vanished, no permission, or an I/O error: see the error
    Changed,     // written to while it was read (as a card is while a program saves it)
};

struct ReadResult {
    ReadOutcome outcome;
    std::error_code error;

    friend bool operator==(const ReadResult&, const ReadResult&) = default;
};

enum class WriteOutcome {
    Written,
    ReadOnly,   // an existing output without any write permission: left as it was
    Failed,     // nothing changed: an existing output is kept, no temporary file is left
    IsSource,   // the output is a source of the same run, which only an output named by the user
                // may replace: nothing written
    Taken,      // the run wrote this output already, from another source: nothing written
    OtherCard,  // the output holds another card, and the run keeps other cards: nothing written
};

struct WriteResult {
    WriteOutcome outcome;
    std::error_code error;

    friend bool operator==(const WriteResult&, const WriteResult&) = default;
};

}  // namespace core
