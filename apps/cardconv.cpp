// cardconv: the converters' rules and batch flow on the command line, for scripts and for users
// without a desktop.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_format.h"
#include "converter/batch.h"
#include "converter/describe.h"
#include "converter/direction.h"
#include "converter/file_step.h"
#include "converter/native_io.h"
#include "converter/output_name.h"

namespace {

namespace fs = std::filesystem;
using cardformat::CardFormat;

constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kVersion = "cardconv (PlayStation memory-card converters) 0.1.0";

constexpr std::string_view kUsage =
    "Usage: cardconv convert --from FMT --to FMT SOURCE [OUTPUT]\n"
    "       cardconv batch --from FMT --to FMT PATH\n"
    "       cardconv --help | --version\n";

constexpr std::string_view kHelp =
    "Convert PlayStation memory-card files between the bleem!, Virtual Game Station and\n"
    "DexDrive formats.\n"
    "\n"
    "  convert   convert SOURCE into OUTPUT (default: SOURCE with the target extension)\n"
    "  batch     convert every card of the source format in the folder of PATH; a PATH\n"
    "            that ends in a separator is that folder itself\n"
    "\n"
    "  --from FMT, --to FMT   @FORMATS@\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Outputs are written whole or not at all; a read-only output is left as it is.\n"
    "Exit status: 0 when every file converted, 1 when any file was rejected or not\n"
    "written, 2 on a usage error.\n";

// The help, with the formats' names as the command line takes them: "bleem or mcd, ...".
std::string HelpText() {
    std::string names;
    for (const cardformat::FormatRow& row : cardformat::kFormats) {
        if (!names.empty()) {
            names += ", ";
        }
        names += std::string(row.names[0]) + " or " + std::string(row.names[1]);
    }
    std::string help(kHelp);
    constexpr std::string_view kPlace = "@FORMATS@";
    help.replace(help.find(kPlace), kPlace.size(), names);
    return help;
}

// A path for one line of a report. A name may hold line ends, tabs or terminal escape sequences:
// those bytes are written as \n, \r, \t or \xHH, so that each report stays on its own line and no
// name can steer the terminal. Every other byte is passed on as it is.
std::string Shown(const fs::path& path) {
    std::string shown;
    for (const char c : converter::PathToDisplay(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

void Complain(const fs::path& file, const std::string& why) {
    std::cerr << "cardconv: " << Shown(file) << ": " << why << '\n';
}

// One line per file: on standard output for an output written, on standard error for a file
// that was not converted, naming the output where the write failed and the source otherwise.
void Report(const fs::path& source, const converter::FileResult& result) {
    if (const auto* written = std::get_if<converter::Written>(&result)) {
        std::cout << Shown(source) << " -> " << Shown(written->output) << '\n';
    } else if (const auto* notWritten = std::get_if<converter::NotWritten>(&result)) {
        Complain(notWritten->output, converter::Describe(result));
    } else {
        Complain(source, converter::Describe(result));
    }
}

class PrintingObserver final : public converter::BatchObserver {
  public:
    void fileDone(const fs::path& source, const converter::FileResult& result,
                  const converter::BatchTally&) override {
        Report(source, result);
    }
};

int RunConvert(const converter::ConversionDirection& direction, const std::string& sourceText,
               const std::optional<std::string>& outputText) {
    const fs::path source = converter::PathFromUtf8(sourceText);
    const converter::OutputChooser output = [&](const fs::path&) -> std::optional<fs::path> {
        return outputText ? converter::PathFromUtf8(*outputText)
                          : converter::OutputPathFor(source, direction.sourceEnding,
                                                     direction.targetExtension);
    };
    converter::ConversionRun run;
    const converter::FileResult result =
        converter::ConvertFile(run, source, *direction.rule, output);
    Report(source, result);
    return std::holds_alternative<converter::Written>(result) ? kExitOk : kExitSomeFailed;
}

int RunBatch(const converter::ConversionDirection& direction, const std::string& pathText) {
    const fs::path folder = converter::PathFromUtf8(converter::DeriveFolder(pathText));
    PrintingObserver observer;
    const converter::BatchTally tally = converter::ConvertListedFiles(folder, direction, observer);
    if (!tally.listed) {
        Complain(folder, "cannot list this folder");
    }
    std::cout << converter::FinalMessage(tally) << '\n';
    const bool allConverted =
        tally.listed && tally.rejected == 0 && tally.notRead == 0 && tally.notWritten == 0;
    return allConverted ? kExitOk : kExitSomeFailed;
}

int UsageError(std::string_view what) {
    std::cerr << "cardconv: " << what << '\n' << kUsage;
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = converter::native::CommandLineArguments(argc, argv);
    if (args.empty()) {
        return UsageError("no command given");
    }
    if (args[0] == "--help") {
        std::cout << kUsage << '\n' << HelpText();
        return kExitOk;
    }
    if (args[0] == "--version") {
        std::cout << kVersion << '\n';
        return kExitOk;
    }
    const std::string& command = args[0];
    if (command != "convert" && command != "batch") {
        return UsageError("unknown command '" + command + "'");
    }

    std::optional<CardFormat> from;
    std::optional<CardFormat> to;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && (arg == "--from" || arg == "--to")) {
            if (i + 1 >= args.size()) {
                return UsageError("option '" + arg + "' needs a format");
            }
            const auto format = cardformat::FormatNamed(args[++i]);
            if (!format) {
                return UsageError("unknown format '" + args[i] + "'");
            }
            (arg == "--from" ? from : to) = format;
        } else if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            operands.push_back(arg);
        }
    }
    if (!from || !to) {
        return UsageError("both --from and --to are needed");
    }
    const converter::ConversionDirection direction = converter::DirectionBetween(*from, *to);
    if (direction.rule == nullptr) {
        return UsageError("source and target format are the same");
    }
    if (command == "convert") {
        if (operands.empty() || operands.size() > 2) {
            return UsageError("convert takes SOURCE and an optional OUTPUT");
        }
        const std::optional<std::string> output =
            operands.size() == 2 ? std::optional(operands[1]) : std::nullopt;
        return RunConvert(direction, operands[0], output);
    }
    if (operands.size() != 1 || operands[0].empty()) {
        return UsageError("batch takes one PATH");
    }
    return RunBatch(direction, operands[0]);
}
