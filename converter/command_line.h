#pragma once

// cardconv's command line, as a shell user would guess it: what it asks for, or the usage error
// that names what is wrong.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/container.h"

namespace converter {

enum class Command { Help, Version, Convert, Batch, Info, Check };

struct Invocation {
    Command command = Command::Help;
    const cardformat::FormatRow* from = nullptr;  // --from, when given
    const cardformat::FormatRow* to = nullptr;    // --to, when given
    std::optional<std::string> output;            // -o / --output
    bool json = false;                            // info --json
    std::vector<std::string> operands;            // SOURCE..., PATH or FILE...
};

struct UsageError {
    std::string text;  // one line: what is wrong, and the choices where there are any
};

// `args` are the program's arguments after its own name, as UTF-8.
std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// "bleem, mcd, raw, mcr, ...": every format name the command line takes.
std::string FormatNames();

}  // namespace converter
