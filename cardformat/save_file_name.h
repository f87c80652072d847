#pragma once

// The names of the files saves are exported to: NAME.mcs, NAME.ps1, NAME.psx, ..., the PS3's own
// name for a .psv, and NAME alone for a raw save. A name is made to stand in a file name on the
// system the file is written on, and both systems' rules can be asked for on either.

#include <string>
#include <string_view>
#include <variant>

#include "cardformat/save_data.h"
#include "cardformat/save_file.h"

namespace cardformat {

enum class FileNameRules {
    Posix,    // "/" and the NUL cannot stand in a name
    Windows,  // nor \ : * ? " < > |, nor a device's name; trailing dots and spaces are dropped
};

#ifdef _WIN32
inline constexpr FileNameRules kHostFileNameRules = FileNameRules::Windows;
#else
inline constexpr FileNameRules kHostFileNameRules = FileNameRules::Posix;
#endif

// Why a raw save's name cannot be its file's name.
struct UnfitFileName {
    enum class Reason {
        Character,           // `character` cannot stand in a file name (or is a control one)
        DotName,             // "." or "..": a folder's own names
        DeviceName,          // Windows: CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9, with or
                             // without an extension, name a device there
        TrailingDotOrSpace,  // Windows would drop it, and name another file
        ReadsAsAnother,      // the file's name would give another save's name when read back
                             // (raw_save_file.h): it holds a product code after its start, or
                             // ends in ".srm", ".sav", ".bin" or ".raw"
    };
    Reason reason;
    char character = 0;

    friend bool operator==(const UnfitFileName&, const UnfitFileName&) = default;
};

// The name of the file `save` is exported to in `format`. In every format but raw, a character
// that cannot stand in a file name under `rules`, or a control character, becomes "_", and under
// Windows rules a device's name gets a "_" after it ("CON_.mcs"). A raw save's name is its file's
// name as it is, or refused: then the save must travel in a file that holds its name.
std::variant<std::string, UnfitFileName> saveFileName(const SaveData& save, SaveFormat format,
                                                      FileNameRules rules = kHostFileNameRules);

// Whether `name` ends with `suffix`, ASCII letters compared in any case.
bool endsWithInAnyCase(std::string_view name, std::string_view suffix);

}  // namespace cardformat
