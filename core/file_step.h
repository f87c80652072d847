#pragma once

// The step every conversion takes for one source file: read it whole, let the rule judge it, and
// write the output where the caller says. The batch run, the single-file flow and cardconv all
// convert through it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "cardformat/conversion_rule.h"
#include "cardformat/rewrap.h"
#include "core/direction.h"
#include "core/io_result.h"

namespace core {

struct Written {
    std::filesystem::path output;
    // Set when the source cut its card image short and the output completes it with zeros.
    std::optional<cardformat::Shortfall> shortfall = std::nullopt;
    // A .vmp source's signature, as it was found.
    std::optional<cardformat::VmpSignatureStatus> sourceSignature = std::nullopt;

    // Written, but the source had lost card data the output cannot have either.
    bool missingData() const { return shortfall && !shortfall->harmless(); }
};

struct NotRead {
    ReadResult why;
};

struct NotWritten {
    std::filesystem::path output;
    WriteResult why;
    // WriteOutcome::Taken: the source the run wrote the output from.
    std::filesystem::path writtenFrom = {};
    // WriteOutcome::OtherCard: the saves in use on the card the output holds.
    int otherCardSaves = 0;
};

// The caller chose no output for an accepted card (a Save dialog cancelled): nothing is written.
struct NoOutputChosen {};

using FileResult =
    std::variant<Written, cardformat::Rejection, NotRead, NotWritten, NoOutputChosen>;

// What becomes of an existing output that holds a card other than the one to be written. The
// windows replace whatever an output holds; cardconv keeps another card unless told.
enum class OtherCards { Replace, Keep };

// What one run carries from file to file: the buffer each source is read into, whose capacity is
// reused so that memory stays at one card (two, where other cards are kept: the existing output is
// read too), and the outputs written so far.
class ConversionRun {
  public:
    explicit ConversionRun(OtherCards otherCards = OtherCards::Replace)
        : m_otherCards(otherCards) {}

    std::vector<std::uint8_t>& buffer() { return m_buffer; }
    std::vector<std::uint8_t>& existingOutputBuffer() { return m_existingOutput; }
    cardformat::RewrapBuffers& rewrapBuffers() { return m_rewrap; }
    OtherCards otherCards() const { return m_otherCards; }

    // Where names tell case apart, a.mem and a.MEM both give a.gme, and card.gme and card.mcd both
    // give card.vmp: once one card's output is written, another card's output of that name is
    // refused rather than replacing it. The source it was written from, or nullptr.
    const std::filesystem::path::string_type* sourceOf(const std::filesystem::path& output) const {
        const auto found = m_written.find(output.native());
        return found == m_written.end() ? nullptr : &found->second;
    }
    void noteWritten(const std::filesystem::path& output, const std::filesystem::path& source) {
        m_written.emplace(output.native(), source.native());
    }

    // Files that no output of the run may replace: the sources of a run over several of them.
    void protect(const std::filesystem::path& file) { m_protected.push_back(file); }
    bool isProtected(const std::filesystem::path& output) const;

  private:
    OtherCards m_otherCards;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_existingOutput;
    cardformat::RewrapBuffers m_rewrap;
    // Plain strings rather than paths: every output of a run is made the same way, comparing
    // paths walks their parts, and a path keeps each part besides.
    std::unordered_map<std::filesystem::path::string_type, std::filesystem::path::string_type>
        m_written;
    std::vector<std::filesystem::path> m_protected;
};

// Where an accepted card's output goes, asked only once the rule has accepted the source; nothing
// for no output at all.
using OutputChooser =
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& source)>;

FileResult ConvertFile(ConversionRun& run, const std::filesystem::path& source,
                       const ConversionDirection& direction, const OutputChooser& chooseOutput);

}  // namespace core
