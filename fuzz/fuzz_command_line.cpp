// cardconv's command line, whatever a user types: the bytes are split into arguments at NULs.
// Parsing never crashes; an error is one line; what is accepted is whole: a conversion names its
// target and at least one source, -o goes with one source only (or is import's card or
// device-read's output), and names by a card extension the container written, and source and
// target differ; the save commands name a card and take only their own options; a device command
// names a reader and a port it can reach, a slot only of a reader that has two.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cardformat/container.h"
#include "cli/command_line.h"
#include "core/output_name.h"
#include "fuzz_check.h"
#include "reader/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzcheck::Require;
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) {
        args.clear();
    }
    const auto parsed = cli::ParseCommandLine(args);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        Require(!error->text.empty(), "a usage error says what is wrong");
        for (const std::string& arg : args) {
            if (arg.find('\n') != std::string::npos) {
                return 0;  // an argument of the user's may be quoted in the text as it is
            }
        }
        Require(error->text.find('\n') == std::string::npos, "a usage error is one line");
        return 0;
    }
    const auto& invocation = std::get<cli::Invocation>(parsed);
    using cli::Command;
    if (invocation.command == Command::Convert || invocation.command == Command::Batch) {
        Require(invocation.to != nullptr && invocation.from != invocation.to,
                "a conversion names its target, another format than its source");
        Require(!invocation.operands.empty(), "a conversion names what it converts");
    }
    if (invocation.command == Command::Batch) {
        Require(invocation.operands.size() == 1 && !invocation.operands[0].empty(),
                "a batch names one folder");
    }
    if (invocation.command == Command::Convert && invocation.output) {
        const auto named = cardformat::ContainerOfExtension(
            core::AsciiExtension(core::PathFromUtf8(*invocation.output)));
        Require(!named || *named == invocation.to->container,
                "a card extension of -o names the container written");
    }
    if (invocation.output) {
        Require(
            ((invocation.command == Command::Convert && invocation.operands.size() == 1) ||
             invocation.command == Command::Import || invocation.command == Command::DeviceRead) &&
                !invocation.output->empty(),
            "-o names the output of one source, of the card imported into, or of a card read");
    }
    const bool device =
        invocation.command == Command::DeviceRead || invocation.command == Command::DeviceWrite;
    if (device) {
        Require(invocation.reader && invocation.port, "a device command names its reader and port");
        Require(!invocation.slot || (reader::SlotCount(*invocation.reader) > 1 &&
                                     (*invocation.slot == 1 || *invocation.slot == 2)),
                "a slot is 1 or 2, of a reader that has two");
        Require(!std::holds_alternative<reader::TcpAddress>(invocation.port->address) ||
                    reader::TakesTcp(*invocation.reader),
                "only a reader reached over TCP takes a TCP address");
    } else {
        Require(!invocation.reader && !invocation.port && !invocation.slot,
                "only a device command takes a reader, a port and a slot");
    }
    if (invocation.command == Command::DeviceRead) {
        Require(invocation.output && invocation.operands.empty(),
                "a card read goes to -o, and nothing else is named");
    }
    if (invocation.command == Command::DeviceWrite) {
        Require(invocation.operands.size() == 1 && !invocation.operands[0].empty(),
                "a card write names one card file");
    }
    Require(!invocation.force || invocation.command == Command::Convert ||
                invocation.command == Command::Batch || invocation.command == Command::DeviceWrite,
            "--force is for the commands that write over what is there");
    if (invocation.command == Command::Info || invocation.command == Command::Check) {
        Require(
            !invocation.operands.empty() && invocation.from == nullptr && invocation.to == nullptr,
            "info and check name their files, and no formats");
    }
    Require(!invocation.json || invocation.command == Command::Info, "--json is info's alone");
    const bool edit = invocation.command == Command::Import ||
                      invocation.command == Command::Delete ||
                      invocation.command == Command::Restore;
    if (edit || invocation.command == Command::Export) {
        Require(!invocation.operands.empty() && !invocation.operands[0].empty() &&
                    (invocation.operands.size() >= 2 || !edit),
                "a save command names its card, and an edit what it edits");
    }
    Require((invocation.as == nullptr && !invocation.directory) ||
                invocation.command == Command::Export,
            "--as and -d are export's alone");
    Require(!invocation.replace || invocation.command == Command::Import,
            "--replace is import's alone");
    return 0;
}
