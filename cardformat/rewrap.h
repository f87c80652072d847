#pragma once

// Converting a card file by its content: the card image is found in whatever container holds it
// and written in another. Nothing of the image changes; an image the file cuts short is completed
// with zero bytes and judged (Shortfall).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "cardformat/container.h"
#include "cardformat/conversion_rule.h"

namespace cardformat {

// Buffers a run reuses from card to card: the output's header, and a completed image.
struct RewrapBuffers {
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> image;
};

struct RewrapRequest {
    Container target;
    // The source's own extension (".gme"), which only breaks a tie between containers.
    std::string_view extension;
    // The only container the source may be in, when one is named.
    std::optional<Container> wanted;
    // A source already in `target` is turned down (SameContainer) rather than written again.
    bool refuseSameContainer = false;
};

// Plans the output for the whole content of a card file. A DexDrive source written as DexDrive
// keeps its comments, and a .vmp source written as .vmp its seed. The plan's views point into
// `file`, `buffers` and constant data.
PlanResult PlanRewrap(ByteView file, const RewrapRequest& request, RewrapBuffers& buffers);

}  // namespace cardformat
