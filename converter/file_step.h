#pragma once

// The step every conversion takes for one source file: read it whole, let the rule judge it, and
// write the output where the caller says. The batch run, the single-file flow and cardconv all
// convert through it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_set>
#include <variant>
#include <vector>

#include "cardformat/conversion_rule.h"
#include "converter/io_result.h"

namespace converter {

struct Written {
    std::filesystem::path output;
};

struct NotRead {
    ReadResult why;
};

struct NotWritten {
    std::filesystem::path output;
    WriteResult why;
};

// The caller chose no output for an accepted card (a Save dialog cancelled): nothing is written.
struct NoOutputChosen {};

using FileResult =
    std::variant<Written, cardformat::Rejection, NotRead, NotWritten, NoOutputChosen>;

// What one run carries from file to file: the buffer each source is read into, whose capacity is
// reused so that memory stays at one card, and the outputs written so far.
class ConversionRun {
  public:
    std::vector<std::uint8_t>& buffer() { return m_buffer; }

    // Where names tell case apart, a.mem and a.MEM both give a.gme: once one card's output is
    // written, another card's output of that name is refused rather than replacing it.
    bool alreadyWritten(const std::filesystem::path& output) const {
        return m_written.contains(output.native());
    }
    void noteWritten(const std::filesystem::path& output) { m_written.insert(output.native()); }

  private:
    std::vector<std::uint8_t> m_buffer;
    // Plain strings rather than paths: every output of a run is made the same way, and comparing
    // paths walks their parts.
    std::unordered_set<std::filesystem::path::string_type> m_written;
};

// Where an accepted card's output goes, asked only once the rule has accepted the source; nothing
// for no output at all.
using OutputChooser =
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& source)>;

FileResult ConvertFile(ConversionRun& run, const std::filesystem::path& source,
                       const cardformat::ConversionRule& rule, const OutputChooser& chooseOutput);

}  // namespace converter
