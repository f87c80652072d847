#pragma once

// The pace at which the console animates a save's icon. Its menu counts the time in video frames
// of a PAL console (50 a second): an icon of two frames (icon flag 0x12 of the title frame)
// changes every 16 video frames, one of three frames (0x13) every 11, and one of a single frame
// stays still. Source: nocash's PlayStation documentation (psx-spx), "Memory Card Data Format",
// Title Frame, Icon Display Flag.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace viewer {

inline constexpr std::int64_t kVideoFrameMilliseconds = 1000 / 50;

// How long each frame of an icon of `frameCount` frames shows; 0 for an icon that never changes.
constexpr std::int64_t IconFrameMilliseconds(std::size_t frameCount) {
    switch (frameCount) {
        case 2:
            return 16 * kVideoFrameMilliseconds;
        case 3:
            return 11 * kVideoFrameMilliseconds;
        default:
            return 0;
    }
}

// The frame (0 to frameCount - 1) an icon shows `elapsed` milliseconds after the card is shown.
constexpr std::size_t IconFrameAt(std::size_t frameCount, std::int64_t elapsed) {
    const std::int64_t step = IconFrameMilliseconds(frameCount);
    if (step == 0 || elapsed < 0) {
        return 0;
    }
    return static_cast<std::size_t>((elapsed / step) % static_cast<std::int64_t>(frameCount));
}

// Milliseconds from `elapsed` until the next of these icons changes frame; none when none of them
// moves.
constexpr std::optional<std::int64_t> NextIconChange(std::span<const std::size_t> frameCounts,
                                                     std::int64_t elapsed) {
    std::optional<std::int64_t> next;
    for (const std::size_t count : frameCounts) {
        const std::int64_t step = IconFrameMilliseconds(count);
        if (step == 0) {
            continue;
        }
        const std::int64_t wait = step - (elapsed >= 0 ? elapsed % step : 0);
        if (!next || wait < *next) {
            next = wait;
        }
    }
    return next;
}

}  // namespace viewer
