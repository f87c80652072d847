#pragma once

// A whole card through a driver: read it, read its directory, write it and read it back. A frame
// whose reply fails a check is asked for again, a bounded number of times; a result is the card
// or an error, never part of a card.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "cardformat/card_format.h"
#include "reader/driver.h"

namespace reader {

// How often a frame is asked for, in all, before the frame is given up: a reply that fails a
// check (a byte lost on the line, a card contact that flickers) is asked for again up to 4 times.
inline constexpr int kFrameTries = 5;
// How often a frame that does not read back as written is written again.
inline constexpr int kRewrites = 3;

enum class Stage {
    Reading,    // the card, or its directory
    Writing,    // the frames, one after another
    Verifying,  // every frame read back and compared, written again where it differs
};

struct TransferControl {
    // Called after each frame: `done` of `total` frames of `stage`. May be empty.
    std::function<void(Stage stage, int done, int total)> progress;
    // Asked between frames (and between tries of one frame): a stop ends with Cancelled.
    std::stop_token stop;
};

// The 131072 bytes of the card in the reader.
Result<std::vector<std::uint8_t>> ReadCard(Driver& driver, const TransferControl& control = {});

// Block 0 (frames 0-63, 8192 bytes): the header and the directory, which say what saves the card
// holds.
Result<std::vector<std::uint8_t>> ReadDirectory(Driver& driver,
                                                const TransferControl& control = {});

struct WriteReport {
    // Nothing when every frame was written and reads back as written.
    std::optional<ReaderError> error;
    // Frames the reader took in the writing pass, in frame order: 0 leaves the card as it was;
    // after an error or a cancel, any other count leaves it partly written.
    int framesWritten = 0;
};

// Writes `image` onto the card in the reader and reads every frame back.
WriteReport WriteCard(Driver& driver,
                      std::span<const std::uint8_t, cardformat::kCardImageSize> image,
                      const TransferControl& control = {});

}  // namespace reader
