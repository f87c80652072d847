#pragma once

// The batch conversion of a folder: every card of the source format in it is converted and written
// next to its source.

#include <filesystem>
#include <string>

#include "core/direction.h"
#include "core/file_step.h"

namespace core {

struct BatchTally {
    int written = 0;  // the count: outputs actually written
    int rejected = 0;
    int notRead = 0;
    int notWritten = 0;
    // Written, but completed from a source that had lost save data or the card's directory.
    int missingData = 0;
    bool listed = true;  // false when the folder could not be listed at all
};

// Hears of every listed file once, after its step, with what became of it and the tally so far.
class BatchObserver {
  public:
    virtual ~BatchObserver() = default;
    virtual void fileDone(const std::filesystem::path& /*source*/, const FileResult& /*result*/,
                          const BatchTally& /*tally*/) {}
};

// What a run asks beyond what every run does. The windows' runs ask nothing: they take the files
// in the order the platform lists them, and replace whatever an output holds.
struct BatchOptions {
    // In the order of their names' bytes, so that of two sources with one output the same one
    // wins on every system; the names are held until the listing ends.
    bool nameOrder = false;
    OtherCards otherCards = OtherCards::Replace;
};

// Converts the listed files of `folder` one at a time, in the order the platform lists them or
// by name. Hidden files, folders and anything that is not a plain file are not listed; names
// match the listing pattern without regard to case. An empty, vanished, unreadable or oversized
// file is skipped and the run goes on.
BatchTally ConvertListedFiles(const std::filesystem::path& folder,
                              const ConversionDirection& direction, BatchObserver& observer,
                              const BatchOptions& options = {});

// The text of the final message: the count and " Files Processed"; on a further line the number
// of outputs that could not be written, and on another the number written from sources that had
// lost card data, each only when there are any.
std::string FinalMessage(const BatchTally& tally);

}  // namespace core
