#pragma once

// One direction of conversion as the flows run it: the rule that turns a source's bytes into the
// target's, and the names of the files it lists and writes.

#include <filesystem>
#include <optional>
#include <string_view>

#include "cardformat/container.h"
#include "cardformat/conversion_rule.h"
#include "cardformat/rewrap.h"

namespace core {

// Either a rule judges each source, or, with `rewrap`, each source's container is found by its
// content and its card written in the target container.
struct ConversionDirection {
    const cardformat::ConversionRule* rule;  // nullptr when there is no such rule
    // ".mem": the ending of the files a folder's run lists (in any case) and the ending an output
    // name replaces; empty: every file is listed.
    std::string_view sourceEnding;
    std::string_view targetExtension;  // "gme": lower case, without its dot
    std::optional<cardformat::RewrapRequest> rewrap = std::nullopt;

    // Whether there is anything to convert with.
    bool valid() const { return rule != nullptr || rewrap.has_value(); }
};

// The direction from one of the programs' formats to another, by its rule, named as the formats'
// files are; its rule is nullptr when the two formats are the same.
ConversionDirection DirectionBetween(cardformat::CardFormat source, cardformat::CardFormat target);

// The direction into `target` of sources found by their content: of the format `source` only
// when one is named (listing its files), otherwise of any container but the target's (listing
// every file). Output names take the target's extension in place of any card extension.
ConversionDirection DirectionByContent(const cardformat::FormatRow* source,
                                       const cardformat::FormatRow& target);

// The output beside `source` (a path, or a bare name): named by the formats' endings for a rule,
// by the card extensions for a conversion by content.
std::filesystem::path OutputBeside(const std::filesystem::path& source,
                                   const ConversionDirection& direction);

}  // namespace core
