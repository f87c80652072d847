/*
 * Runs the program. Bad arguments print the error and the usage lines to standard error and return
 * kExitUsage. Help and version are answered here, and every other command goes to the run function
 * in its command row.
 */
#include "cli/cardconv.h"

#include <iostream>
#include <string_view>

#include "cli/command_line.h"
#include "cli/commands.h"

namespace cli {

namespace {

constexpr std::string_view kVersion = "cardconv (PlayStation memory-card converters) 0.1.0";

}  // namespace

int RunCardconv(const std::vector<std::string>& args) {
    const auto parsed = ParseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "cardconv: " << error->text << '\n' << UsageText();
        return kExitUsage;
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    switch (invocation.command) {
        case Command::Help:
            std::cout << UsageText() << '\n' << HelpText();
            return kExitOk;
        case Command::Version:
            std::cout << kVersion << '\n';
            return kExitOk;
        default:
            // ParseCommandLine sets `row` for each command it finds in its command table, which is
            // what this call reaches.
            return invocation.row->run(invocation);
    }
}

}  // namespace cli
