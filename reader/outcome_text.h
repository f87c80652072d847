#pragma once

// The words of a read or a write through a reader, alike in cardconv and in the viewers' windows:
// what is being done, why a card was not read or not written, what became of the card in the
// reader, and the saves a write would lose.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_file.h"
#include "core/describe.h"
#include "reader/session.h"

namespace reader {

// How a message shows a text it did not make (a save's name as the card stores it, a path): as
// it is, or made safe for a line of a report.
using ShowText = std::string (*)(std::string_view text);
std::string AsItIs(std::string_view text);

// "not a port: a serial device, or tcp:HOST:PORT ...": why a dialog's choice opens no reader.
std::string Describe(ChoiceRefusal refusal, ReaderKind kind);

// "waiting for the DexDrive to answer", "reading: 12 of 1024 frames", "writing: ...",
// "checking: ...".
std::string ProgressText(const Progress& progress, ReaderKind kind);

// "card not read: no card in the reader".
std::string ReadFailedText(const ReaderError& error);

// What became of the card in the reader when a write did not end well: "card not written: ...",
// "card partly written (frames 0 to 299): ...".
std::string WriteFailedText(const WriteReport& report);

// A write not made because the person would not lose the saves: "card not written; the card in
// the reader is as it was".
std::string KeptText();

// "BASLUS-00067DRAX00 (slot 1), BESLES-00477 (slot 4)".
std::string SavesText(const std::vector<cardformat::Save>& saves, ShowText show = AsItIs);

// Why a write that would lose saves was not made, on the command line ("card not written: the
// card in the reader holds saves that CARD does not, ... (--force writes all the same)"), or the
// question a window asks before it makes it.
std::string LossText(std::string_view cardName, const std::vector<cardformat::Save>& lost,
                     core::Audience audience, ShowText show = AsItIs);

// Why the card of `file` is not written to a reader at all: a file cut short where saves are would
// put broken saves onto the card ("not written to the reader: the card image ends ..."). None when
// it can be written.
std::optional<std::string> RefusalToWrite(const cardformat::CardFile& file);

// "Card read from the DexDrive", "Card written to the DexDrive": a status line's words.
std::string ReadDoneText(ReaderKind kind);
std::string WrittenText(ReaderKind kind);

}  // namespace reader
