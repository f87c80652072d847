#pragma once

// The words that explain to a person what became of a file.

#include <string>

#include "cardformat/conversion_rule.h"
#include "converter/file_step.h"
#include "converter/io_result.h"

namespace converter {

// "rejected: ...": why a rule turned a source down.
std::string Describe(const cardformat::Rejection& rejection);
// "not read: ...".
std::string Describe(const ReadResult& result);
// "not written: ...".
std::string Describe(const WriteResult& result);
// One of the above for a file that was not converted; the empty text for one that was.
std::string Describe(const FileResult& result);

}  // namespace converter
