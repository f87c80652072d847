/*
 * Turns reader outcomes into the English lines a person sees: progress, why a port choice is
 * refused, failed reads and writes, the saves a write would lose, and status lines. The functions
 * keep no state and build each string from their arguments. Reader names come from DisplayName and
 * error details from the Describe overloads, so these texts add only the framing around them.
 */
#include "reader/outcome_text.h"

namespace reader {

namespace {

// Connecting has no stage word and gives an empty view, so ProgressText handles that phase before
// it calls this.
std::string_view StageName(Phase phase) {
    switch (phase) {
        case Phase::Connecting:
            break;
        case Phase::Reading:
            return "reading";
        case Phase::Writing:
            return "writing";
        case Phase::Verifying:
            return "checking";
    }
    return {};
}

}  // namespace

// The default ShowText copies the text into a new string unchanged.
std::string AsItIs(std::string_view text) {
    return std::string(text);
}

std::string Describe(ChoiceRefusal refusal, ReaderKind kind) {
    const std::string reader(DisplayName(kind));
    switch (refusal) {
        case ChoiceRefusal::NoPort:
            return "no port: choose the " + reader + "'s serial port, or type its name";
        case ChoiceRefusal::BadPort:
            return "not a port: a serial device, or tcp:HOST:PORT with a port number 1-65535";
        case ChoiceRefusal::SerialOnly:
            // PS1CardLink is named through its own DisplayName rather than through `kind`, because
            // the TCP form belongs to that reader.
            return "a " + reader + " is reached through a serial port: tcp:HOST:PORT is for a " +
                   std::string(DisplayName(ReaderKind::Ps1CardLink));
        case ChoiceRefusal::BadSlot:
            return "a " + reader + " holds one card";
    }
    return {};
}

std::string ProgressText(const Progress& progress, ReaderKind kind) {
    if (progress.phase == Phase::Connecting) {
        return "waiting for the " + std::string(DisplayName(kind)) + " to answer";
    }
    return std::string(StageName(progress.phase)) + ": " + std::to_string(progress.done) + " of " +
           std::to_string(progress.total) + " frames";
}

std::string ReadFailedText(const ReaderError& error) {
    return "card not read: " + Describe(error);
}

std::string WriteFailedText(const WriteReport& report) {
    // `why` falls back to "written" when the report carries no error, so each branch below can
    // append it.
    const std::string why = report.error ? Describe(*report.error) : std::string("written");
    if (report.framesWritten == 0) {
        // Only a cancellation with nothing written gets its own line, and that line says the card
        // is unchanged.
        if (report.error && std::holds_alternative<Cancelled>(*report.error)) {
            return "card not written: cancelled; the card in the reader is as it was";
        }
        return "card not written: " + why;
    }
    // Below kFrameCount, the frames named run from 0 to framesWritten - 1, so 300 frames written
    // gives "frames 0 to 299".
    if (report.framesWritten < kFrameCount) {
        return "card partly written (frames 0 to " + std::to_string(report.framesWritten - 1) +
               "): " + why;
    }
    return "card partly written: " + why;
}

std::string KeptText() {
    return "card not written; the card in the reader is as it was";
}

std::string SavesText(const std::vector<cardformat::Save>& saves, ShowText show) {
    std::string text;
    for (const cardformat::Save& save : saves) {
        // A comma goes before every name but the first. Each name passes through `show`, so the
        // caller chooses how raw names appear.
        text.append(text.empty() ? "" : ", ")
            .append(show(save.fileName))
            .append(" (slot " + std::to_string(save.slot) + ")");
    }
    return text;
}

std::string LossText(std::string_view cardName, const std::vector<cardformat::Save>& lost,
                     core::Audience audience, ShowText show) {
    std::string text = "the card in the reader holds saves that ";
    text.append(cardName).append(" does not, which would be lost: ").append(SavesText(lost, show));
    if (audience == core::Audience::CommandLine) {
        return "card not written: " + text + " (--force writes all the same)";
    }
    // In a window the sentence stands alone, so its first letter becomes a capital and a question
    // follows it.
    text.front() = 'T';
    return text + ".\n\nWrite the card all the same?";
}

std::optional<std::string> RefusalToWrite(const cardformat::CardFile& file) {
    // Completed with zeros, such a card would put broken saves onto the card in the reader.
    if (file.shortfall && !file.shortfall->harmless()) {
        return "not written to the reader: " + core::Describe(*file.shortfall);
    }
    return std::nullopt;
}

std::string ReadDoneText(ReaderKind kind) {
    return "Card read from the " + std::string(DisplayName(kind));
}

std::string WrittenText(ReaderKind kind) {
    return "Card written to the " + std::string(DisplayName(kind));
}

}  // namespace reader
