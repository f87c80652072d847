#include "converter/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace converter {

namespace {

struct CommandName {
    std::string_view name;
    Command command;
};

constexpr std::array<CommandName, 5> kCommands{{
    {"convert", Command::Convert},
    {"batch", Command::Batch},
    {"info", Command::Info},
    {"check", Command::Check},
    {"help", Command::Help},
}};

constexpr std::string_view kCommandChoices = "convert, batch, info, check, help";

// The options each command takes, as the usage error lists them.
std::string_view OptionsOf(Command command) {
    switch (command) {
        case Command::Convert:
            return "--from, --to, -o/--output";
        case Command::Batch:
            return "--from, --to";
        case Command::Info:
            return "--json";
        case Command::Check:
        case Command::Help:
        case Command::Version:
            break;
    }
    return "none";
}

UsageError Error(std::string text) {
    return UsageError{std::move(text)};
}

// Takes an option's value from "--name=VALUE", "-oVALUE" or the next argument.
class Arguments {
  public:
    explicit Arguments(const std::vector<std::string>& args) : m_args(args) {}
    bool done() const { return m_next >= m_args.size(); }
    const std::string& take() { return m_args[m_next++]; }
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

}  // namespace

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

std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
    Invocation invocation;
    if (args.empty()) {
        return Error("no command given (choose from " + std::string(kCommandChoices) + ")");
    }
    if (args[0] == "--help" || args[0] == "-h") {
        return invocation;
    }
    if (args[0] == "--version") {
        invocation.command = Command::Version;
        return invocation;
    }
    const auto* named = std::find_if(kCommands.begin(), kCommands.end(),
                                     [&](const CommandName& c) { return c.name == args[0]; });
    if (named == kCommands.end()) {
        return Error("unknown command '" + args[0] + "' (choose from " +
                     std::string(kCommandChoices) + ")");
    }
    invocation.command = named->command;
    if (invocation.command == Command::Help) {
        return invocation;
    }

    const Command command = invocation.command;
    const bool takesFormats = command == Command::Convert || command == Command::Batch;
    Arguments arguments(args);
    bool optionsEnded = false;
    while (!arguments.done()) {
        const std::string arg = arguments.take();
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            invocation = Invocation{};
            return invocation;
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, arg.starts_with("--") ? equals : 2);
        const bool inlineValue =
            arg.starts_with("--") ? equals != std::string::npos : arg.size() > 2;
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return arg.substr(arg.starts_with("--") ? equals + 1 : 2);
            }
            return arguments.takeValue();
        };
        if (takesFormats && (name == "--from" || name == "--to")) {
            const std::optional<std::string> format = value();
            if (!format) {
                return Error("option '" + name + "' needs a format (choose from " + FormatNames() +
                             ")");
            }
            const cardformat::FormatRow* row = cardformat::FormatNamed(*format);
            if (row == nullptr) {
                return Error("unknown format '" + *format + "' (choose from " + FormatNames() +
                             ")");
            }
            const cardformat::FormatRow*& slot = name == "--from" ? invocation.from : invocation.to;
            if (slot != nullptr) {
                return Error("option '" + name + "' given twice");
            }
            slot = row;
        } else if (command == Command::Convert && (name == "-o" || name == "--output")) {
            const std::optional<std::string> path = value();
            if (!path || path->empty()) {
                return Error("option '" + name + "' needs an OUTPUT path");
            }
            if (invocation.output) {
                return Error("option '" + name + "' given twice");
            }
            invocation.output = *path;
        } else if (command == Command::Info && arg == "--json") {
            invocation.json = true;
        } else {
            return Error("unknown option '" + arg + "' for " + std::string(named->name) +
                         " (its options: " + std::string(OptionsOf(command)) + ")");
        }
    }

    const std::size_t count = invocation.operands.size();
    switch (command) {
        case Command::Convert:
        case Command::Batch:
            if (invocation.to == nullptr) {
                return Error(std::string(named->name) + " needs --to FMT (choose from " +
                             FormatNames() + ")");
            }
            if (invocation.from == invocation.to) {
                return Error("source and target format are the same");
            }
            if (command == Command::Convert && count == 0) {
                return Error("convert needs at least one SOURCE");
            }
            if (command == Command::Convert && invocation.output && count > 1) {
                return Error("-o names the output of one SOURCE, and " + std::to_string(count) +
                             " were given");
            }
            if (command == Command::Batch && (count != 1 || invocation.operands[0].empty())) {
                return Error("batch takes one PATH");
            }
            break;
        case Command::Info:
        case Command::Check:
            if (count == 0) {
                return Error(std::string(named->name) + " needs at least one FILE");
            }
            break;
        case Command::Help:
        case Command::Version:
            break;
    }
    return invocation;
}

}  // namespace converter
