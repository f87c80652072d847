/*
 * Describes the command line as two constant tables, one of options and one of commands, and
 * derives parsing, checking, usage lines and help from them. ParseCommandLine matches each
 * argument against the options of the chosen command's row, and Take validates each value and
 * stores it in the Invocation. After every argument is taken, TakeImpliedFormats fills a format
 * from -o's extension. Check then enforces required options, combinations and operand counts, so
 * an implied format counts as given. Placeholders in option help are filled in with the current
 * format, reader and save-format name lists.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>

#include "cli/commands.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "reader/reader.h"

namespace cli {

namespace {

// Each row gives the option, its long name, its short name, the kind of value, the value's name,
// the help label and the help text. --from has no label or help of its own: HelpText skips it, and
// the --to row describes both.
constexpr std::array<OptionRow, 11> kOptions{{
    {Option::From, "--from", "", OptionValue::Format, "FMT", "", ""},
    {Option::To, "--to", "", OptionValue::Format, "FMT", "--to FMT, --from FMT",
     "FMT is one of: @FORMATS@\n"
     "in any case, with or without a dot (mcd, mcr, srm and raw are the bare\n"
     "card image; raw writes .mcd)"},
    {Option::Output, "--output", "-o", OptionValue::Path, "OUTPUT", "-o, --output OUTPUT",
     "the output of convert's one SOURCE, or an existing folder to write it\n"
     "in (a card file's extension stands for --to); device-read's card, in\n"
     "the format its extension names (.mcd, .mem, .gme, .vmp ...); or the\n"
     "card import edits"},
    {Option::Json, "--json", "", OptionValue::None, "", "--json",
     "info as one JSON array, an object per FILE in order"},
    {Option::As, "--as", "", OptionValue::SaveFormat, "FMT", "--as FMT",
     "save formats: @SAVE_FORMATS@\n"
     "(of the files export writes; mcs unless named)"},
    {Option::Directory, "--directory", "-d", OptionValue::Path, "DIR", "-d, --directory DIR",
     "the folder export writes into (CARD's unless named)"},
    {Option::Replace, "--replace", "", OptionValue::None, "", "--replace",
     "import replaces a save in use of the same name"},
    {Option::Reader, "--reader", "", OptionValue::Reader, "NAME", "--reader NAME",
     "the card reader: NAME is one of: @READERS@"},
    {Option::Port, "--port", "", OptionValue::Port, "PORT", "--port PORT",
     "the reader's serial port (/dev/ttyUSB0, COM3), or tcp:HOST:PORT for a\n"
     "ps1cardlink"},
    {Option::Slot, "--slot", "", OptionValue::Slot, "1|2", "--slot 1|2",
     "the console's card slot a ps1cardlink reads and writes (without it: the\n"
     "one chosen on its screen)"},
    {Option::Force, "--force", "-f", OptionValue::None, "", "-f, --force",
     "convert, batch: replace an output that holds a different card;\n"
     "device-write: write even when the card in the reader holds saves that\n"
     "CARD does not, which are lost"},
}};

// Each use gives the option, whether it is required, what it names when only one operand is
// allowed, and which path option may supply its format. Here --to is required but may come from
// -o's extension, and -o is refused with more than one SOURCE.
constexpr std::array<OptionUse, 4> kConvertOptions{{
    {Option::From},
    {Option::To, true, {}, Option::Output},
    {Option::Output, false, "the output"},
    {Option::Force},
}};
// batch has no -o, so --to must be given outright.
constexpr std::array<OptionUse, 3> kBatchOptions{{
    {Option::From},
    {Option::To, true},
    {Option::Force},
}};
constexpr std::array<OptionUse, 1> kInfoOptions{{{Option::Json}}};
constexpr std::array<OptionUse, 2> kExportOptions{{{Option::As}, {Option::Directory}}};
constexpr std::array<OptionUse, 2> kImportOptions{{{Option::Replace}, {Option::Output}}};

// device-read takes no operands, so its card reaches the run function only through the required
// -o.
constexpr std::array<OptionUse, 4> kDeviceReadOptions{{
    {Option::Reader, true},
    {Option::Port, true},
    {Option::Slot},
    {Option::Output, true},
}};
constexpr std::array<OptionUse, 4> kDeviceWriteOptions{{
    {Option::Reader, true},
    {Option::Port, true},
    {Option::Slot},
    {Option::Force},
}};

// Each row gives the command, its name, its option uses, its operand's name, how many operands it
// takes, its help and its run function. Table order sets the order of the usage lines, the help
// and the command choices in errors. check, delete and restore take no options.
constexpr std::array<CommandRow, 10> kCommands{{
    {Command::Convert, "convert", kConvertOptions, "SOURCE", OperandCount::AtLeastOne,
     "convert each SOURCE into a file beside it, named after it with the target's\n"
     "extension; no output replaces a SOURCE unless named with -o, nor a\n"
     "different card unless -f",
     RunConvert},
    {Command::Batch, "batch", kBatchOptions, "PATH", OperandCount::ExactlyOne,
     "convert every card of the folder PATH is, or of the folder of the file it\n"
     "names, that is in another format than the target's (with --from: every\n"
     "file of that format), in the order of their names",
     RunBatch},
    {Command::Info, "info", kInfoOptions, "FILE", OperandCount::AtLeastOne,
     "show what each FILE holds: its format, free blocks, saves and problems", RunInfo},
    {Command::Check,
     "check",
     {},
     "FILE",
     OperandCount::AtLeastOne,
     "name every problem of each FILE's card, one line each; nothing when healthy",
     RunCheck},
    {Command::Export, "export", kExportOptions, "SLOT", OperandCount::CardThenAny,
     "write each save in use on CARD, or each that begins at a SLOT (1-15, deleted\n"
     "ones too), to a file of its own named after it",
     RunExport},
    {Command::Import, "import", kImportOptions, "SAVE", OperandCount::CardThenSome,
     "add each SAVE (a save file, or a card: its saves in use) to CARD, in its own\n"
     "container; a CARD that does not exist is created, formatted, in the\n"
     "container its extension names",
     RunImport},
    {Command::Delete,
     "delete",
     {},
     "SLOT",
     OperandCount::CardThenSome,
     "mark the save that begins at each SLOT of CARD deleted",
     RunDelete},
    {Command::Restore,
     "restore",
     {},
     "SLOT",
     OperandCount::CardThenSome,
     "bring back the deleted save that begins at each SLOT of CARD",
     RunRestore},
    {Command::DeviceRead, "device-read", kDeviceReadOptions, "", OperandCount::None,
     "read the card in a reader into OUTPUT; nothing is written unless every\n"
     "frame was read and checked",
     RunDeviceRead},
    {Command::DeviceWrite, "device-write", kDeviceWriteOptions, "CARD", OperandCount::ExactlyOne,
     "write CARD (any card file) onto the card in a reader and read every frame\n"
     "back; refused when the card in the reader holds saves that CARD does not",
     RunDeviceWrite},
}};

// What the program says of itself: before the commands, and after the options.
constexpr std::string_view kAbout =
    "Convert PlayStation memory-card files between the formats of emulators, bleem!,\n"
    "Virtual Game Station, DexDrive and the PSP and PS Vita, and show what a card holds;\n"
    "read and write the card in a MemCARDuino, PS1CardLink or DexDrive reader.\n"
    "A source's format is found by its content; its name does not matter.\n";
constexpr std::string_view kHelpHelp = "show this help and exit";
constexpr std::string_view kVersionHelp = "show the version and exit";
constexpr std::string_view kClosing =
    "Outputs are written whole or not at all; a read-only output is left as it is,\n"
    "and one that holds a different card too unless -f.\n"
    "Exit status: 0 when every file converted (info: was read as a card; check: is\n"
    "healthy; export, import, delete, restore: every save was moved and the card\n"
    "written; device-read, device-write: the card was read or written and checked),\n"
    "1 when any was not, lost card data or has a problem, 2 on a usage error.\n";

// The help's two columns: the names, then what they mean.
constexpr std::size_t kCommandColumn = 16;
// Column pads "  " plus the label to this width, and Indented starts continuation lines at the
// same width, so the help text forms one column.
constexpr std::size_t kOptionColumn = 25;

// The result of find is dereferenced unchecked, so every Option passed here must have a row in
// kOptions.
const OptionRow& RowOf(Option option) {
    return *std::ranges::find(kOptions, option, &OptionRow::option);
}

// How usage errors and the usage lines name an option: its short name where it has one.
std::string_view ShortestName(const OptionRow& row) {
    // For example, "-o" for --output, and "--to" for --to, which has no short name.
    return row.shortName.empty() ? row.longName : row.shortName;
}

// The command names in table order, then "help": "convert, batch, ..., device-write, help".
std::string CommandChoices() {
    std::string choices;
    for (const CommandRow& row : kCommands) {
        choices.append(row.name).append(", ");
    }
    return choices.append("help");
}

// For convert this gives "--from, --to, -o/--output, -f/--force"; a command without options gives
// "none".
std::string OptionsOf(const CommandRow& command) {
    std::string names;
    for (const OptionUse& use : command.options) {
        const OptionRow& row = RowOf(use.option);
        names.append(names.empty() ? "" : ", ");
        if (!row.shortName.empty()) {
            names.append(row.shortName).append("/");
        }
        names.append(row.longName);
    }
    return names.empty() ? "none" : names;
}

UsageError Error(std::string text) {
    return UsageError{std::move(text)};
}

// "ps1cardlink", or "a or b": the readers that `has` holds for.
std::string ReadersThat(bool (*has)(reader::ReaderKind)) {
    std::string names;
    for (const reader::ReaderKind kind : reader::ReaderKinds()) {
        if (has(kind)) {
            names.append(names.empty() ? "" : " or ").append(reader::CommandName(kind));
        }
    }
    return names;
}

// Only a reader with more than one slot accepts --slot, which Check enforces.
bool HasSlots(reader::ReaderKind kind) {
    return reader::SlotCount(kind) > 1;
}

// Lines after the first begin at `column`.
std::string Indented(std::string_view text, std::size_t column) {
    std::string indented;
    for (const char c : text) {
        indented += c;
        if (c == '\n') {
            indented.append(column, ' ');
        }
    }
    return indented;
}

// For example, "convert" at width 16 becomes "  convert" (9 characters) plus 7 spaces. A label as
// wide as the column or wider gets a single space.
std::string Column(std::string_view left, std::size_t width) {
    std::string padded("  ");
    padded.append(left);
    padded.append(padded.size() < width ? width - padded.size() : 1, ' ');
    return padded;
}

// Takes an option's value from "--name=VALUE", "-oVALUE" or the next argument.
class Arguments {
  public:
    // Keeps a reference, so `args` must outlive this object; here both live only within
    // ParseCommandLine.
    explicit Arguments(const std::vector<std::string>& args) : m_args(args) {}
    bool done() const { return m_next >= m_args.size(); }
    const std::string& take() { return m_args[m_next++]; }
    // Takes the next argument whatever it holds, so "-o --force" makes "--force" the output path.
    std::optional<std::string> takeValue() {
        if (done()) {
            return std::nullopt;
        }
        return take();
    }

  private:
    const std::vector<std::string>& m_args;
    std::size_t m_next = 1;  // after the command
};

// Returns a reference to the pointer so the caller can set it. From selects `from`, and any other
// option selects `to`.
const cardformat::FormatRow*& FormatSlot(Invocation& invocation, Option option) {
    return option == Option::From ? invocation.from : invocation.to;
}

// Sets what one option of `command` says; a usage error when it cannot be taken.
std::optional<UsageError> Take(const OptionRow& row, const std::string& name,
                               std::optional<std::string> value, Invocation& invocation) {
    // First checks that an option needing a value got one, and for paths and ports that it is not
    // empty. Only after this does the second switch dereference `value`.
    switch (row.value) {
        case OptionValue::None:
            break;
        case OptionValue::Format:
            if (!value) {
                return Error("option '" + name + "' needs a format (choose from " + FormatNames() +
                             ")");
            }
            break;
        case OptionValue::Path:
            if (!value || value->empty()) {
                // The article follows the value name's first letter: "an OUTPUT path", but "a DIR
                // path".
                const bool vowel =
                    std::string_view("AEIOU").find(row.valueName.front()) != std::string_view::npos;
                return Error("option '" + name + "' needs " + (vowel ? "an " : "a ") +
                             std::string(row.valueName) + " path");
            }
            break;
        case OptionValue::SaveFormat:
            if (!value) {
                return Error("option '" + name + "' needs a save format (choose from " +
                             SaveFormatNames() + ")");
            }
            break;
        case OptionValue::Reader:
            if (!value) {
                return Error("option '" + name + "' needs a reader (choose from " + ReaderNames() +
                             ")");
            }
            break;
        case OptionValue::Port:
            if (!value || value->empty()) {
                return Error("option '" + name +
                             "' needs a PORT (a serial device, or tcp:HOST:PORT)");
            }
            break;
        case OptionValue::Slot:
            if (!value) {
                return Error("option '" + name + "' needs a slot (1 or 2)");
            }
            break;
    }
    // Options with a value may be given once. The flags --json, --replace and --force never call
    // this, so repeating them is accepted.
    const auto once = [&](bool given) -> std::optional<UsageError> {
        if (given) {
            return Error("option '" + name + "' given twice");
        }
        return std::nullopt;
    };
    // The name is checked before the duplicate, so "--to mcd --to zzz" reports the unknown format
    // rather than a repeat.
    const auto format = [&](Option option) -> std::optional<UsageError> {
        const cardformat::FormatRow*& slot = FormatSlot(invocation, option);
        const cardformat::FormatRow* named = cardformat::FormatNamed(*value);
        if (named == nullptr) {
            return Error("unknown format '" + *value + "' (choose from " + FormatNames() + ")");
        }
        if (auto error = once(slot != nullptr)) {
            return error;
        }
        slot = named;
        return std::nullopt;
    };
    switch (row.option) {
        case Option::From:
        case Option::To:
            return format(row.option);
        case Option::Output:
            if (auto error = once(invocation.output.has_value())) {
                return error;
            }
            invocation.output = *value;
            return std::nullopt;
        case Option::Json:
            invocation.json = true;
            return std::nullopt;
        case Option::As: {
            const cardformat::SaveFormatRow* named = cardformat::saveFormatNamed(*value);
            if (named == nullptr) {
                return Error("unknown save format '" + *value + "' (choose from " +
                             SaveFormatNames() + ")");
            }
            if (auto error = once(invocation.as != nullptr)) {
                return error;
            }
            invocation.as = named;
            return std::nullopt;
        }
        case Option::Directory:
            if (auto error = once(invocation.directory.has_value())) {
                return error;
            }
            invocation.directory = *value;
            return std::nullopt;
        case Option::Replace:
            invocation.replace = true;
            return std::nullopt;
        case Option::Reader: {
            const std::optional<reader::ReaderKind> kind = reader::ReaderKindNamed(*value);
            if (!kind) {
                return Error("unknown reader '" + *value + "' (choose from " + ReaderNames() + ")");
            }
            if (auto error = once(invocation.reader.has_value())) {
                return error;
            }
            invocation.reader = kind;
            return std::nullopt;
        }
        case Option::Port: {
            std::optional<reader::PortAddress> address = reader::ParsePort(*value);
            if (!address) {
                return Error("bad port '" + *value +
                             "' (a serial device, or tcp:HOST:PORT with a port number 1-65535)");
            }
            if (auto error = once(invocation.port.has_value())) {
                return error;
            }
            // Keeps the text as typed along with the parsed address.
            invocation.port = PortChoice{*value, std::move(*address)};
            return std::nullopt;
        }
        case Option::Slot:
            if (*value != "1" && *value != "2") {
                return Error("option '" + name + "' takes 1 or 2, not '" + *value + "'");
            }
            if (auto error = once(invocation.slot.has_value())) {
                return error;
            }
            // Reaching here means `value` is "1" or "2", so the slot is stored as a number.
            invocation.slot = *value == "1" ? 1 : 2;
            return std::nullopt;
        case Option::Force:
            invocation.force = true;
            return std::nullopt;
    }
    return std::nullopt;
}

// Reads back what Take stores, so a format, path or value option counts as given once set, and a
// flag once true. TakeImpliedFormats and Check rely on this.
bool Given(const Invocation& invocation, Option option) {
    switch (option) {
        case Option::From:
            return invocation.from != nullptr;
        case Option::To:
            return invocation.to != nullptr;
        case Option::Output:
            return invocation.output.has_value();
        case Option::Json:
            return invocation.json;
        case Option::As:
            return invocation.as != nullptr;
        case Option::Directory:
            return invocation.directory.has_value();
        case Option::Replace:
            return invocation.replace;
        case Option::Reader:
            return invocation.reader.has_value();
        case Option::Port:
            return invocation.port.has_value();
        case Option::Slot:
            return invocation.slot.has_value();
        case Option::Force:
            return invocation.force;
    }
    return false;
}

// The format a path names by its card extension, in any case: the format of that extension
// (".mcr"), else the first of its container (".bin" is a bare image); nullptr for none.
const cardformat::FormatRow* FormatOfPath(const std::string& text) {
    const std::filesystem::path path = core::PathFromUtf8(text);
    if (const cardformat::FormatRow* format = core::FormatNamedBy(path)) {
        return format;
    }
    const auto container = cardformat::ContainerOfExtension(core::AsciiExtension(path));
    if (!container) {
        return nullptr;
    }
    return &*std::ranges::find(cardformat::kFormats, *container, &cardformat::FormatRow::container);
}

// A format that the path of another option gives by its extension, where the row allows it:
// taken when the format's own option is absent, and held against it when it is given. -o is the
// only option that takes a path.
std::optional<UsageError> TakeImpliedFormats(const CommandRow& command, Invocation& invocation) {
    for (const OptionUse& use : command.options) {
        if (!use.formatFrom || !Given(invocation, *use.formatFrom)) {
            continue;
        }
        const std::string& path = *invocation.output;
        const cardformat::FormatRow* named = FormatOfPath(path);
        const cardformat::FormatRow*& slot = FormatSlot(invocation, use.option);
        if (named == nullptr) {
            continue;
        }
        if (slot == nullptr) {
            slot = named;
        } else if (named->container != slot->container) {
            return Error(std::string(ShortestName(RowOf(*use.formatFrom))) + " " + path +
                         " names a " + std::string(cardformat::RowOf(named->container).name) +
                         " file, and " + std::string(RowOf(use.option).longName) + " a " +
                         std::string(cardformat::RowOf(slot->container).name) + " file");
        }
    }
    return std::nullopt;
}

// What the command's row asks of a whole command line.
std::optional<UsageError> Check(const CommandRow& command, const Invocation& invocation) {
    const std::string name(command.name);
    for (const OptionUse& use : command.options) {
        const OptionRow& row = RowOf(use.option);
        if (use.required && !Given(invocation, use.option)) {
            std::string text =
                name + " needs " + std::string(row.longName) + " " + std::string(row.valueName);
            // For example: "convert needs --to FMT (choose from ...) or -o OUTPUT with a card
            // file's extension".
            if (row.value == OptionValue::Format) {
                text += " (choose from " + FormatNames() + ")";
            }
            if (use.formatFrom) {
                const OptionRow& pathRow = RowOf(*use.formatFrom);
                text += " or " + std::string(ShortestName(pathRow)) + " " +
                        std::string(pathRow.valueName) + " with a card file's extension";
            }
            return Error(text);
        }
    }
    // Compares rows, so two different formats of one container are not the same.
    if (invocation.from != nullptr && invocation.from == invocation.to) {
        return Error("source and target format are the same");
    }
    if (invocation.reader && invocation.slot && !HasSlots(*invocation.reader)) {
        return Error("a " + std::string(reader::CommandName(*invocation.reader)) +
                     " holds one card: --slot is for " + ReadersThat(HasSlots));
    }
    if (invocation.reader && invocation.port &&
        !reader::Reaches(*invocation.reader, invocation.port->address)) {
        return Error("a " + std::string(reader::CommandName(*invocation.reader)) +
                     " is reached through a serial port: tcp:HOST:PORT is for " +
                     ReadersThat(reader::TakesTcp));
    }
    const std::size_t count = invocation.operands.size();
    const std::string operand(command.operand);
    switch (command.operandCount) {
        case OperandCount::AtLeastOne:
            if (count == 0) {
                return Error(name + " needs at least one " + operand);
            }
            break;
        case OperandCount::ExactlyOne:
            // An empty operand is refused wherever a single operand or a CARD is expected.
            if (count != 1 || invocation.operands[0].empty()) {
                return Error(name + " takes one " + operand);
            }
            break;
        case OperandCount::CardThenAny:
            if (count == 0 || invocation.operands[0].empty()) {
                return Error(name + " needs a CARD");
            }
            break;
        case OperandCount::CardThenSome:
            if (count < 2 || invocation.operands[0].empty()) {
                return Error(name + " needs a CARD and at least one " + operand);
            }
            break;
        case OperandCount::None:
            if (count != 0) {
                // The error names only the first unexpected operand.
                return Error("unexpected argument '" + invocation.operands[0] + "' for " + name +
                             " (its options: " + OptionsOf(command) + ")");
            }
            break;
    }
    for (const OptionUse& use : command.options) {
        // For example, "convert -o out.mcd a b" gives "-o names the output of one SOURCE, and 2
        // were given".
        if (!use.ofOneOperand.empty() && Given(invocation, use.option) && count > 1) {
            return Error(std::string(ShortestName(RowOf(use.option))) + " names " +
                         std::string(use.ofOneOperand) + " of one " + operand + ", and " +
                         std::to_string(count) + " were given");
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const CommandRow> Commands() {
    return kCommands;
}

std::span<const OptionRow> Options() {
    return kOptions;
}

std::string ReaderNames() {
    std::string names;
    for (const reader::ReaderKind kind : reader::ReaderKinds()) {
        names.append(names.empty() ? "" : ", ").append(reader::CommandName(kind));
    }
    return names;
}

// A format row may hold several names; each non-empty one is listed, in table order.
std::string FormatNames() {
    std::string names;
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        for (const std::string_view name : row.names) {
            if (!name.empty()) {
                names += names.empty() ? "" : ", ";
                names += name;
            }
        }
    }
    return names;
}

std::string SaveFormatNames() {
    std::string names;
    for (const cardformat::SaveFormatRow& row : cardformat::kSaveFormats) {
        names += names.empty() ? "" : ", ";
        names += row.name;
    }
    return names;
}

// Only the first argument is tested for "--help", "-h" or "help", and these return a default
// Invocation with no command row. A later "--help" before "--" does the same, but a later "-h" is
// matched like any other option.
std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
    Invocation invocation;
    if (args.empty()) {
        return Error("no command given (choose from " + CommandChoices() + ")");
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        return invocation;
    }
    if (args[0] == "--version") {
        invocation.command = Command::Version;
        return invocation;
    }
    const auto* command = std::ranges::find(kCommands, args[0], &CommandRow::name);
    if (command == kCommands.end()) {
        return Error("unknown command '" + args[0] + "' (choose from " + CommandChoices() + ")");
    }
    invocation.command = command->command;
    invocation.row = &*command;

    Arguments arguments(args);
    bool optionsEnded = false;
    while (!arguments.done()) {
        const std::string arg = arguments.take();
        // Operands are "-", an empty argument, anything not starting with '-', and everything
        // after "--". Their order is kept.
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            return Invocation{};
        }
        // A long option's name runs up to '=' (the whole argument without one), and a short
        // option's name is its first two characters. So "--to=vmp" gives "--to" and "vmp", and
        // "-ofile.mcd" gives "-o" and "file.mcd".
        const bool isLong = arg.starts_with("--");
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, isLong ? equals : 2);
        // Only the chosen command's own options are searched, so an option of another command is
        // unknown here.
        const auto use = std::ranges::find_if(command->options, [&](const OptionUse& use) {
            const OptionRow& row = RowOf(use.option);
            return name == row.longName || (!row.shortName.empty() && name == row.shortName);
        });
        // "-fo" reads as "-f" with an inline value, and since -f takes none it is refused: short
        // options cannot be combined.
        const bool inlineValue = isLong ? equals != std::string::npos : arg.size() > 2;
        if (use == command->options.end() ||
            (RowOf(use->option).value == OptionValue::None && inlineValue)) {
            return Error("unknown option '" + arg + "' for " + std::string(command->name) +
                         " (its options: " + OptionsOf(*command) + ")");
        }
        const OptionRow& row = RowOf(use->option);
        std::optional<std::string> value;
        if (row.value != OptionValue::None) {
            // "--output=" passes an empty value, which Take refuses for a path.
            value = inlineValue ? std::optional(arg.substr(isLong ? equals + 1 : 2))
                                : arguments.takeValue();
        }
        if (auto error = Take(row, name, std::move(value), invocation)) {
            return *error;
        }
    }
    // This runs after all arguments are taken, so -o may come before or after --to.
    if (auto error = TakeImpliedFormats(*command, invocation)) {
        return *error;
    }
    if (auto error = Check(*command, invocation)) {
        return *error;
    }
    return invocation;
}

// For example: "Usage: cardconv convert [--from FMT] --to FMT [-o OUTPUT] [-f] SOURCE...". --to is
// shown as required even though -o can stand in for it. The seven spaces line up later lines under
// "Usage: ".
std::string UsageText() {
    std::string text;
    for (const CommandRow& command : kCommands) {
        text.append(text.empty() ? "Usage: " : "       ").append("cardconv ").append(command.name);
        for (const OptionUse& use : command.options) {
            const OptionRow& row = RowOf(use.option);
            std::string option(ShortestName(row));
            if (!row.valueName.empty()) {
                option.append(" ").append(row.valueName);
            }
            text.append(" ").append(use.required ? option : "[" + option + "]");
        }
        switch (command.operandCount) {
            case OperandCount::AtLeastOne:
                text.append(" ").append(command.operand).append("...\n");
                break;
            case OperandCount::ExactlyOne:
                text.append(" ").append(command.operand).append("\n");
                break;
            case OperandCount::CardThenAny:
                text.append(" CARD [").append(command.operand).append("...]\n");
                break;
            case OperandCount::CardThenSome:
                text.append(" CARD ").append(command.operand).append("...\n");
                break;
            case OperandCount::None:
                text.append("\n");
                break;
        }
    }
    return text.append("       cardconv help | --help | --version\n");
}

// Builds the help in order: the about text, one line per command, the options (skipping any with
// empty help), --help and --version, then the closing text.
std::string HelpText() {
    std::string help(kAbout);
    help.append("\n");
    for (const CommandRow& command : kCommands) {
        help.append(Column(command.name, kCommandColumn))
            .append(Indented(command.help, kCommandColumn))
            .append("\n");
    }
    help.append("\n");
    for (const OptionRow& row : kOptions) {
        if (row.help.empty()) {
            continue;
        }
        std::string text(row.help);
        // Only the first instance of each placeholder in an option's help is replaced.
        for (const auto& [place, names] :
             {std::pair{std::string_view("@FORMATS@"), FormatNames()},
              std::pair{std::string_view("@READERS@"), ReaderNames()},
              std::pair{std::string_view("@SAVE_FORMATS@"), SaveFormatNames()}}) {
            if (const auto at = text.find(place); at != std::string::npos) {
                text.replace(at, place.size(), names);
            }
        }
        help.append(Column(row.helpLabel, kOptionColumn))
            .append(Indented(text, kOptionColumn))
            .append("\n");
    }
    help.append(Column("--help", kOptionColumn)).append(kHelpHelp).append("\n");
    help.append(Column("--version", kOptionColumn)).append(kVersionHelp).append("\n");
    return help.append("\n").append(kClosing);
}

}  // namespace cli
