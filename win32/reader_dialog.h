#pragma once

// "Read Card from Reader..." and "Write Card to Reader..." in the Windows viewer: a modal dialog
// that names the reader, its port (the COM ports listed, any other typed, tcp:HOST:PORT for a
// PS1CardLink) and a PS1CardLink's slot, then runs a reader::ReaderSession with a progress bar
// and Cancel. A write that would lose saves asks first, naming them. The dialog ends when the run
// has ended.

#include <windows.h>

#include <optional>
#include <string>

#include "cardformat/card.h"
#include "reader/session.h"

namespace win32 {

struct ReaderRun {
    reader::ReaderChoice choice;  // as the fields held it at the end
    // How the run ended; none when the dialog was closed before one began.
    std::optional<reader::ReaderSession::Outcome> outcome;
};

// A read when `card` is null; else a write of `card`, which the question calls `cardName`.
// `last` fills the fields.
ReaderRun RunReaderDialog(HWND owner, const std::optional<reader::ReaderChoice>& last,
                          const cardformat::Card* card, const std::string& cardName);

}  // namespace win32
