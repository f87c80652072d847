#pragma once

// cardconv's command line, as a shell user would guess it. One table of commands says what each
// takes and what runs it; parsing, usage errors, the usage lines, --help and dispatch are all
// read from it, so adding a command is adding a row.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cardformat/container.h"
#include "cardformat/save_file.h"
#include "reader/port.h"
#include "reader/reader_error.h"

namespace cli {

enum class Command {
    Help,
    Version,
    Convert,
    Batch,
    Info,
    Check,
    Export,
    Import,
    Delete,
    Restore,
    DeviceRead,
    DeviceWrite
};

enum class Option { From, To, Output, Json, As, Directory, Replace, Reader, Port, Slot, Force };

// What an option takes after it.
enum class OptionValue {
    None,
    Format,      // a format name: FormatNames()
    Path,        // a path, which may not be empty
    SaveFormat,  // a save file's format name: SaveFormatNames()
    Reader,      // a reader's name: ReaderNames()
    Port,        // where a reader is: reader::ParsePort
    Slot,        // a card slot of a reader that has two: 1 or 2
};

struct OptionRow {
    Option option;
    std::string_view longName;   // "--output"
    std::string_view shortName;  // "-o", or empty
    OptionValue value;
    std::string_view valueName;  // as usage and help name it: "FMT", "OUTPUT"
    // The help's left column and text; an option without help is explained by another's line.
    std::string_view helpLabel;
    std::string_view help;
};

// An option as a command takes it.
struct OptionUse {
    Option option;
    bool required = false;
    // Only with exactly one operand: the error says what it stands for ("the output").
    std::string_view ofOneOperand = {};
    // A required format that the path of this other option may give by its card extension
    // instead (-o out.gme for --to gme); when both are given, they name one container.
    std::optional<Option> formatFrom = std::nullopt;
};

// CardThenAny and CardThenSome: a CARD, then any or at least one of `operand` ("SLOT").
enum class OperandCount { AtLeastOne, ExactlyOne, CardThenAny, CardThenSome, None };

struct Invocation;

struct CommandRow {
    Command command;
    std::string_view name;
    std::span<const OptionUse> options;
    std::string_view operand;  // "SOURCE", "PATH", "FILE"; empty for OperandCount::None
    OperandCount operandCount;
    // What the command does, for --help; lines after the first are continued under it.
    std::string_view help;
    int (*run)(const Invocation& invocation);
};

// Where a reader is, as given and as understood.
struct PortChoice {
    std::string text;
    reader::PortAddress address;
};

struct Invocation {
    Command command = Command::Help;
    const CommandRow* row = nullptr;                // the command's row; none for help and version
    const cardformat::FormatRow* from = nullptr;    // --from, when given
    const cardformat::FormatRow* to = nullptr;      // --to, when given
    std::optional<std::string> output;              // -o / --output
    bool json = false;                              // info --json
    const cardformat::SaveFormatRow* as = nullptr;  // export --as, when given
    std::optional<std::string> directory;           // export -d / --directory
    bool replace = false;                           // import --replace
    std::optional<reader::ReaderKind> reader;       // --reader
    std::optional<PortChoice> port;                 // --port
    std::optional<int> slot;                        // --slot
    bool force = false;                             // -f / --force
    std::vector<std::string> operands;              // SOURCE..., PATH or FILE...
};

struct UsageError {
    std::string text;  // one line: what is wrong, and the choices where there are any
};

// The commands cardconv runs, and the options any of them takes.
std::span<const CommandRow> Commands();
std::span<const OptionRow> Options();

// `args` are the program's arguments after its own name, as UTF-8.
std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// "bleem, mcd, raw, mcr, ...": every format name the command line takes.
std::string FormatNames();
// "mcs, ps1, psx, ...": every save file format name export takes.
std::string SaveFormatNames();
// "memcarduino, ps1cardlink, dexdrive".
std::string ReaderNames();

// "Usage: cardconv convert [--from FMT] --to FMT [-o OUTPUT] SOURCE...", a line per command.
std::string UsageText();
// What each command does and what each option means.
std::string HelpText();

}  // namespace cli
