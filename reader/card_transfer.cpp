/*
 * Moves a whole card image between memory and a Driver, frame by frame, on top of the driver's
 * single-frame calls. Every driver call goes through WithTries, which repeats it while the error
 * is one a repeat may cure and no stop has been requested. Reading checks the card first, then
 * fills one flat byte vector. Writing checks the card, writes all frames, then reads each frame
 * back in a second pass and rewrites any frame that differs. Each finished frame is reported to
 * progress, and a stop request seen between frames ends the call with Cancelled.
 */
#include "reader/card_transfer.h"

#include <algorithm>

namespace reader {

namespace {

// A reply that failed a check may come right the next time; no card, no reader or a failing
// port will not.
bool WorthAskingAgain(const ReaderError& error) {
    // Only a frame reply that failed a check or a write the reader refused is repeated; every
    // other error ends the retry loop at once.
    return std::holds_alternative<FrameFailed>(error) ||
           std::holds_alternative<WriteRefused>(error);
}

// Runs `ask` up to kFrameTries times in all. With kFrameTries = 5, four failed checks followed by
// a good fifth reply give Ok, and a fifth failure is returned as it is. The stop token is looked
// at only before a repeat, so the first try always runs, and a stop between tries replaces the
// pending error with Cancelled.
template <typename Ask>
Result<> WithTries(const TransferControl& control, Ask ask) {
    Result<> result = ask();
    for (int tries = 1; !result && tries < kFrameTries && WorthAskingAgain(result.error());
         ++tries) {
        if (control.stop.stop_requested()) {
            return Cancelled{};
        }
        result = ask();
    }
    return result;
}

// Wrappers so that every frame read and write in this file follows the same retry rule.
Result<> ReadFrameTried(Driver& driver, int frame, Frame& data, const TransferControl& control) {
    return WithTries(control, [&] { return driver.readFrame(frame, data); });
}

Result<> WriteFrameTried(Driver& driver, int frame, const Frame& data,
                         const TransferControl& control) {
    return WithTries(control, [&] { return driver.writeFrame(frame, data); });
}

// progress may be an empty std::function, which would throw std::bad_function_call if called, so
// it is tested first.
void Report(const TransferControl& control, Stage stage, int done, int total) {
    if (control.progress) {
        control.progress(stage, done, total);
    }
}

// Reads frames 0 to `count` - 1.
Result<std::vector<std::uint8_t>> ReadFrames(Driver& driver, int count,
                                             const TransferControl& control) {
    // A stop that was already requested means the driver is not touched at all.
    if (control.stop.stop_requested()) {
        return Cancelled{};
    }
    // Both drivers report a failed card check as a FrameFailed for frame 0, so it is repeated like
    // a frame.
    if (Result<> card = WithTries(control, [&] { return driver.checkCard(); }); !card) {
        return card.error();
    }
    // Sized up front at count frames of kFrameSize bytes; frame n lands at offset n * kFrameSize,
    // so frame 3 of the 128-byte frames in the 8192-byte directory starts at 384.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * kFrameSize);
    // One buffer is reused for every frame; an error returns before a partly read frame is copied
    // in.
    Frame frame{};
    for (int number = 0; number < count; ++number) {
        if (control.stop.stop_requested()) {
            return Cancelled{};
        }
        if (Result<> read = ReadFrameTried(driver, number, frame, control); !read) {
            return read.error();
        }
        std::copy(frame.begin(), frame.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(number * kFrameSize));
        // done counts finished frames, so the last report is count of count.
        Report(control, Stage::Reading, number + 1, count);
    }
    return bytes;
}

// Cuts frame `number` out of the card image; the span's fixed extent rejects an image of the wrong
// length, and number must lie in 0 to kFrameCount - 1 for the subspan to stay inside it.
Frame FrameOf(std::span<const std::uint8_t, cardformat::kCardImageSize> image, int number) {
    Frame frame{};
    const auto bytes = image.subspan(static_cast<std::size_t>(number) * kFrameSize, kFrameSize);
    std::copy(bytes.begin(), bytes.end(), frame.begin());
    return frame;
}

// Reads `number` back and writes it again while it differs from `wanted`, kRewrites times at most.
Result<> Verify(Driver& driver, int number, const Frame& wanted, const TransferControl& control) {
    // Reads first and writes only on a difference, so an unchanged frame costs one read. With
    // kRewrites = 3, a frame is read at most four times and written at most three times here
    // before ReadBackDiffers is returned.
    Frame readBack{};
    for (int rewrites = 0;; ++rewrites) {
        if (Result<> read = ReadFrameTried(driver, number, readBack, control); !read) {
            return read.error();
        }
        if (readBack == wanted) {
            return Ok{};
        }
        // Tested after the compare, so the last rewrite still gets its own read-back.
        if (rewrites == kRewrites) {
            return FrameFailed{number, FrameFault::ReadBackDiffers, 0, 0};
        }
        if (control.stop.stop_requested()) {
            return Cancelled{};
        }
        if (Result<> written = WriteFrameTried(driver, number, wanted, control); !written) {
            return written.error();
        }
    }
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadCard(Driver& driver, const TransferControl& control) {
    return ReadFrames(driver, kFrameCount, control);
}

Result<std::vector<std::uint8_t>> ReadDirectory(Driver& driver, const TransferControl& control) {
    return ReadFrames(driver, kDirectoryFrames, control);
}

// Two passes: every frame is written before any is verified, so progress runs Writing 1 to
// kFrameCount, then Verifying 1 to kFrameCount. framesWritten grows only in the first pass; an
// error while verifying leaves it at kFrameCount.
WriteReport WriteCard(Driver& driver,
                      std::span<const std::uint8_t, cardformat::kCardImageSize> image,
                      const TransferControl& control) {
    WriteReport report;
    if (control.stop.stop_requested()) {
        report.error = Cancelled{};
        return report;
    }
    if (Result<> card = WithTries(control, [&] { return driver.checkCard(); }); !card) {
        report.error = card.error();
        return report;
    }
    for (int number = 0; number < kFrameCount; ++number) {
        if (control.stop.stop_requested()) {
            report.error = Cancelled{};
            return report;
        }
        if (Result<> written = WriteFrameTried(driver, number, FrameOf(image, number), control);
            !written) {
            report.error = written.error();
            return report;
        }
        // Set only after the reader took the frame, so a failure on frame n leaves the count at n.
        report.framesWritten = number + 1;
        Report(control, Stage::Writing, number + 1, kFrameCount);
    }
    for (int number = 0; number < kFrameCount; ++number) {
        if (control.stop.stop_requested()) {
            report.error = Cancelled{};
            return report;
        }
        if (Result<> same = Verify(driver, number, FrameOf(image, number), control); !same) {
            report.error = same.error();
            return report;
        }
        Report(control, Stage::Verifying, number + 1, kFrameCount);
    }
    return report;
}

}  // namespace reader
