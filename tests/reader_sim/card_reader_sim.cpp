// card_reader_sim: a simulated card reader for scripts, on a pseudo-terminal (or, --tcp, on a TCP
// port of 127.0.0.1), until SIGINT or SIGTERM. It prints where to open it on the first line of
// standard output: the pseudo-terminal's path, or tcp:127.0.0.1:PORT.
//
//   card_reader_sim --reader memcarduino|ps1cardlink|dexdrive [--tcp] [--card FILE]
//                   [--second-card FILE] [--save FILE] [--bad-checksum-once FRAME]
//                   [--always-fails FRAME] [--write-does-not-stick-once FRAME]
//                   [--write-refused FRAME] [--no-card] [--silent] [--asleep] [--boot-time MS]
//                   [--reply-delay MS]
//
// --card FILE is the card in the reader (a bare 131072-byte image; zeros without it), --save FILE
// where it is saved whenever the port closes after a write, and on leaving.
// --reply-delay MS holds each reply back that long, as a slow reader would.

#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "sim_server.h"

namespace {

using readersim::kCardBytes;

constexpr int kUsage = 2;

std::optional<std::vector<std::uint8_t>> Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (bytes.size() != kCardBytes) {
        return std::nullopt;
    }
    return bytes;
}

// Through a temporary file and a rename, so that a script never reads half a card.
bool Save(const std::string& path, const std::vector<std::uint8_t>& card) {
    const std::string temporary = path + ".sim-part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(card.data()),
                  static_cast<std::streamsize>(card.size()));
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

int Usage(const std::string& problem) {
    std::cerr << "card_reader_sim: " << problem << "\n";
    return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
    readersim::SimSetup setup;
    readersim::Transport transport = readersim::Transport::Pty;
    std::optional<readersim::SimReader> reader;
    std::string savePath;
    setup.card.assign(kCardBytes, 0);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        const auto frameValue = [&](std::optional<int>& into) {
            into = Number(value);
            return into && *into < readersim::kFrames;
        };
        if (arg == "--tcp") {
            transport = readersim::Transport::Tcp;
        } else if (arg == "--no-card") {
            setup.faults.noCard = true;
        } else if (arg == "--silent") {
            setup.device.silent = true;
        } else if (arg == "--asleep") {
            setup.device.asleep = true;
        } else if (!hasValue) {
            return Usage("unknown option or missing value: " + std::string(arg));
        } else if (arg == "--reader") {
            if (value == "memcarduino") {
                reader = readersim::SimReader::MemCardDuino;
            } else if (value == "ps1cardlink") {
                reader = readersim::SimReader::Ps1CardLink;
            } else if (value == "dexdrive") {
                reader = readersim::SimReader::DexDrive;
            } else {
                return Usage("no such reader: " + value);
            }
            ++i;
        } else if (arg == "--card" || arg == "--second-card") {
            std::optional<std::vector<std::uint8_t>> card = Load(value);
            if (!card) {
                return Usage(value + ": not a 131072-byte card image");
            }
            (arg == "--card" ? setup.card : setup.secondCard.emplace()) = std::move(*card);
            ++i;
        } else if (arg == "--save") {
            savePath = value;
            ++i;
        } else if (arg == "--bad-checksum-once" || arg == "--always-fails" ||
                   arg == "--write-does-not-stick-once" || arg == "--write-refused") {
            std::optional<int>& frame = arg == "--bad-checksum-once" ? setup.faults.badChecksumOnce
                                        : arg == "--always-fails"    ? setup.faults.alwaysFails
                                        : arg == "--write-refused"
                                            ? setup.faults.writeRefused
                                            : setup.faults.writeDoesNotStickOnce;
            if (!frameValue(frame)) {
                return Usage(std::string(arg) + " takes a frame, 0 to 1023");
            }
            ++i;
        } else if (arg == "--boot-time" || arg == "--reply-delay") {
            const std::optional<int> ms = Number(value);
            if (!ms) {
                return Usage(std::string(arg) + " takes milliseconds");
            }
            (arg == "--boot-time" ? setup.bootTime : setup.replyDelay) =
                std::chrono::milliseconds(*ms);
            ++i;
        } else {
            return Usage("unknown option: " + std::string(arg));
        }
    }
    if (!reader) {
        return Usage("--reader memcarduino|ps1cardlink|dexdrive is needed");
    }
    setup.reader = *reader;
    if (!savePath.empty()) {
        setup.onClosedAfterWrite = [savePath](const std::vector<std::uint8_t>& card) {
            if (!Save(savePath, card)) {
                std::cerr << "card_reader_sim: cannot save " << savePath << "\n";
            }
        };
    }

    // Blocked before the serving thread starts, which inherits the mask: only sigwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string error;
    std::unique_ptr<readersim::SimServer> server =
        readersim::SimServer::Start(std::move(setup), transport, error);
    if (!server) {
        std::cerr << "card_reader_sim: " << error << "\n";
        return 1;
    }
    std::cout << server->port() << std::endl;

    int signal = 0;
    sigwait(&stopSignals, &signal);
    const std::vector<std::uint8_t> card = server->image();
    server.reset();
    if (!savePath.empty() && !Save(savePath, card)) {
        std::cerr << "card_reader_sim: cannot save " << savePath << "\n";
        return 1;
    }
    return 0;
}
