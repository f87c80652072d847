// cardconv: the converters on the command line, for scripts and for users without a desktop:
// every direction between the card files people have, one file, several or a folder, and what a
// card holds.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cardformat/card_format.h"
#include "converter/batch.h"
#include "converter/card_report.h"
#include "converter/command_line.h"
#include "converter/describe.h"
#include "converter/direction.h"
#include "converter/file_step.h"
#include "converter/native_io.h"
#include "converter/open_card.h"
#include "converter/output_name.h"

namespace {

namespace fs = std::filesystem;
using converter::Command;
using converter::Invocation;

constexpr int kExitOk = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kVersion = "cardconv (PlayStation memory-card converters) 0.1.0";

constexpr std::string_view kUsage =
    "Usage: cardconv convert [--from FMT] --to FMT [-o OUTPUT] SOURCE...\n"
    "       cardconv batch [--from FMT] --to FMT PATH\n"
    "       cardconv info [--json] FILE...\n"
    "       cardconv check FILE...\n"
    "       cardconv help | --help | --version\n";

constexpr std::string_view kHelp =
    "Convert PlayStation memory-card files between the formats of emulators, bleem!,\n"
    "Virtual Game Station, DexDrive and the PSP and PS Vita, and show what a card holds.\n"
    "A source's format is found by its content; its name does not matter.\n"
    "\n"
    "  convert   convert each SOURCE into a file beside it, named after it with the target's\n"
    "            extension; no output replaces a SOURCE unless named with -o\n"
    "  batch     convert every card of the folder of PATH that is in another format than\n"
    "            the target's (with --from: every file of that format); a PATH that ends in\n"
    "            a separator is that folder itself\n"
    "  info      show what each FILE holds: its format, free blocks, saves and problems\n"
    "  check     name every problem of each FILE's card, one line each; nothing when healthy\n"
    "\n"
    "  --to FMT, --from FMT   FMT is one of: @FORMATS@\n"
    "                         (mcd, mcr, srm and raw are the bare card image; raw writes .mcd)\n"
    "  -o, --output OUTPUT    the output of convert's one SOURCE\n"
    "  --json                 info as one JSON array, an object per file\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "\n"
    "Outputs are written whole or not at all; a read-only output is left as it is.\n"
    "Exit status: 0 when every file converted (info: was read as a card; check: is\n"
    "healthy), 1 when any was not, lost card data or has a problem, 2 on a usage error.\n";

std::string HelpText() {
    std::string help(kHelp);
    constexpr std::string_view kPlace = "@FORMATS@";
    help.replace(help.find(kPlace), kPlace.size(), converter::FormatNames());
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
// that was not converted, naming the output where the write failed and the source otherwise; and
// a line on standard error for what a written card had lost or a warning. True when the file
// converted whole.
bool Report(const fs::path& source, const converter::FileResult& result) {
    const auto* written = std::get_if<converter::Written>(&result);
    if (written == nullptr) {
        const auto* notWritten = std::get_if<converter::NotWritten>(&result);
        Complain(notWritten != nullptr ? notWritten->output : source, converter::Describe(result));
        return false;
    }
    std::cout << Shown(source) << " -> " << Shown(written->output) << '\n';
    if (written->sourceSignature &&
        *written->sourceSignature != cardformat::VmpSignatureStatus::Valid) {
        Complain(source, "warning: " + converter::Describe(*written->sourceSignature) +
                             "; its card was converted all the same");
    }
    if (written->missingData()) {
        Complain(source, "completed with zero bytes: " + converter::Describe(*written->shortfall));
        return false;
    }
    return true;
}

class PrintingObserver final : public converter::BatchObserver {
  public:
    void fileDone(const fs::path& source, const converter::FileResult& result,
                  const converter::BatchTally&) override {
        Report(source, result);
    }
};

converter::ConversionDirection DirectionFor(const Invocation& invocation) {
    const cardformat::FormatRow* from = invocation.from;
    const cardformat::FormatRow& to = *invocation.to;
    // Between the converter programs' own formats, named on both sides, their rules apply.
    if (from != nullptr && from->format && to.format) {
        return converter::DirectionBetween(*from->format, *to.format);
    }
    return converter::DirectionByContent(from, to);
}

int RunConvert(const Invocation& invocation) {
    const converter::ConversionDirection direction = DirectionFor(invocation);
    converter::ConversionRun run;
    std::vector<fs::path> sources;
    for (const std::string& text : invocation.operands) {
        sources.push_back(converter::PathFromUtf8(text));
        if (!invocation.output) {
            run.protect(sources.back());
        }
    }
    const converter::OutputChooser output = [&](const fs::path& source) -> std::optional<fs::path> {
        return invocation.output ? converter::PathFromUtf8(*invocation.output)
                                 : converter::OutputBeside(source, direction);
    };
    bool allWhole = true;
    for (const fs::path& source : sources) {
        allWhole =
            Report(source, converter::ConvertFile(run, source, direction, output)) && allWhole;
    }
    return allWhole ? kExitOk : kExitSomeFailed;
}

int RunBatch(const Invocation& invocation) {
    const converter::ConversionDirection direction = DirectionFor(invocation);
    const fs::path folder =
        converter::PathFromUtf8(converter::DeriveFolder(invocation.operands[0]));
    PrintingObserver observer;
    const converter::BatchTally tally = converter::ConvertListedFiles(folder, direction, observer);
    if (!tally.listed) {
        Complain(folder, "cannot list this folder");
    }
    std::cout << converter::FinalMessage(tally) << '\n';
    const bool allConverted = tally.listed && tally.rejected == 0 && tally.notRead == 0 &&
                              tally.notWritten == 0 && tally.missingData == 0;
    return allConverted ? kExitOk : kExitSomeFailed;
}

// info and check: each file's card, or a line on standard error saying why there is none.
template <class Show>
int ForEachCard(const Invocation& invocation, Show show) {
    std::vector<std::uint8_t> buffer;
    bool allCards = true;
    for (const std::string& text : invocation.operands) {
        const fs::path file = converter::PathFromUtf8(text);
        const converter::OpenedCard opened = converter::OpenCardFile(file, buffer);
        if (const auto* read = std::get_if<converter::ReadResult>(&opened)) {
            Complain(file, converter::Describe(*read));
            allCards = false;
        } else if (const auto* unrecognised = std::get_if<cardformat::Unrecognised>(&opened)) {
            Complain(file, converter::Describe(*unrecognised));
            allCards = false;
        } else {
            allCards = show(file, std::get<cardformat::CardFile>(opened)) && allCards;
        }
    }
    return allCards ? kExitOk : kExitSomeFailed;
}

int RunInfo(const Invocation& invocation) {
    if (!invocation.json) {
        bool first = true;
        return ForEachCard(invocation, [&](const fs::path& file, const cardformat::CardFile& card) {
            std::cout << (first ? "" : "\n") << converter::InfoText(Shown(file), card);
            first = false;
            return true;
        });
    }
    // One object at a time, so that memory stays at one card however many files there are.
    std::cout << '[';
    bool first = true;
    const int status =
        ForEachCard(invocation, [&](const fs::path& file, const cardformat::CardFile& card) {
            std::cout << (first ? "\n" : ",\n")
                      << converter::InfoJson(converter::PathToDisplay(file), card)
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            first = false;
            return true;
        });
    std::cout << (first ? "]\n" : "\n]\n");
    return status;
}

int RunCheck(const Invocation& invocation) {
    return ForEachCard(invocation, [](const fs::path& file, const cardformat::CardFile& card) {
        const std::vector<std::string> lines = converter::CheckLines(Shown(file), card);
        for (const std::string& line : lines) {
            std::cout << line << '\n';
        }
        return lines.empty();
    });
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed =
        converter::ParseCommandLine(converter::native::CommandLineArguments(argc, argv));
    if (const auto* error = std::get_if<converter::UsageError>(&parsed)) {
        std::cerr << "cardconv: " << error->text << '\n' << kUsage;
        return kExitUsage;
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    switch (invocation.command) {
        case Command::Help:
            std::cout << kUsage << '\n' << HelpText();
            return kExitOk;
        case Command::Version:
            std::cout << kVersion << '\n';
            return kExitOk;
        case Command::Convert:
            return RunConvert(invocation);
        case Command::Batch:
            return RunBatch(invocation);
        case Command::Info:
            return RunInfo(invocation);
        case Command::Check:
            return RunCheck(invocation);
    }
    return kExitUsage;
}
