#pragma once

// The few file operations the standard library cannot do safely, one implementation per platform.
// Everything platform-specific in the converters lives behind these functions.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/io_result.h"

namespace core::native {

// Opens without blocking (FIFOs, devices), checks the kind and size of what was opened, and reads
// it whole. `bytes` holds the content only when the outcome is Read (an empty file included); it
// is empty otherwise. Changed: written to while it was read, or holding more or less than its
// length says.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::uintmax_t limit,
                         std::vector<std::uint8_t>& bytes);

// Creates `path`, which must not exist yet, writes both pieces and then `zeros` zero bytes into it,
// has the system put them on the disk and closes it: a crash or power cut after the file is
// renamed never leaves it empty or cut short. `zeros` is at most the size of one card image.
std::error_code CreateAndWrite(const std::filesystem::path& path,
                               std::span<const std::uint8_t> head,
                               std::span<const std::uint8_t> body, std::size_t zeros = 0);

// Hidden files are left out of listings: dot files on POSIX, the hidden or system attribute on
// Windows.
bool IsHidden(const std::filesystem::directory_entry& entry);

// True when an existing file carries no write permission at all (on Windows: the read-only
// attribute). Judged on the entry itself, not on what a link points to.
bool IsReadOnly(const std::filesystem::file_status& linkStatus);

// The program's arguments after its own name, as UTF-8. On Windows `argv` holds them in the ANSI
// code page, which cannot spell every file name: there they come from the UTF-16 command line.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Whether standard error goes to a terminal (a console on Windows), where a person watches it:
// there and only there a line may be rewritten in place.
bool StandardErrorIsTerminal();

// While one lives, the first interrupt from the terminal (Ctrl+C, Ctrl+Break on Windows) does not
// end the program but is noted, for the program to end its work where that leaves nothing half
// done; a second one ends the program as before. One at a time.
class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Whether an interrupt came since the watch began.
    bool interrupted() const;
};

}  // namespace core::native
