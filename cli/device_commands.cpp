// device-read and device-write: the card in a reader, read into a card file or written from one.

#include <iostream>
#include <string>
#include <vector>

#include "cardformat/card.h"
#include "cardformat/overwrite.h"
#include "cli/commands.h"
#include "cli/report.h"
#include "core/describe.h"
#include "core/native_io.h"
#include "core/open_card.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "reader/reader.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// What a transfer has done, on one line of standard error rewritten in place, while a person
// watches it there: a script that reads standard error gets only the report.
class Progress {
  public:
    Progress() : m_shown(core::native::StandardErrorIsTerminal()) {}
    ~Progress() { wipe(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void say(const std::string& text) {
        if (!m_shown) {
            return;
        }
        std::string line = "\r" + text;
        if (text.size() < m_width) {
            line.append(m_width - text.size(), ' ');
        }
        m_width = text.size();
        std::cerr << line << std::flush;
    }

    reader::TransferControl control() {
        reader::TransferControl control;
        if (m_shown) {
            control.progress = [this](reader::Stage stage, int done, int total) {
                say(std::string(StageName(stage)) + ": " + std::to_string(done) + " of " +
                    std::to_string(total) + " frames");
            };
        }
        return control;
    }

    // Before anything else goes to standard error, so that it starts a line of its own.
    void wipe() {
        if (m_shown && m_width > 0) {
            std::cerr << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
            m_width = 0;
        }
    }

  private:
    static std::string_view StageName(reader::Stage stage) {
        switch (stage) {
            case reader::Stage::Reading:
                return "reading";
            case reader::Stage::Writing:
                return "writing";
            case reader::Stage::Verifying:
                return "checking";
        }
        return {};
    }

    bool m_shown;
    std::size_t m_width = 0;
};

reader::ReaderSettings SettingsOf(const Invocation& invocation) {
    reader::ReaderSettings settings;
    settings.kind = *invocation.reader;
    settings.port = invocation.port->address;
    settings.slot = invocation.slot;
    return settings;
}

// "cardconv: PORT: why" on standard error.
void ComplainOfReader(const Invocation& invocation, const std::string& why) {
    std::cerr << "cardconv: " << ShownText(invocation.port->text) << ": " << why << '\n';
}

reader::Result<reader::Connection> Connect(const Invocation& invocation, Progress& progress) {
    progress.say("waiting for the " + std::string(reader::DisplayName(*invocation.reader)) +
                 " to answer");
    return reader::Connection::Open(SettingsOf(invocation));
}

// "BASLUS-00067DRAX00 (slot 1), BESLES-00477 (slot 4)".
std::string SavesText(const std::vector<cardformat::Save>& saves) {
    std::string text;
    for (const cardformat::Save& save : saves) {
        text.append(text.empty() ? "" : ", ")
            .append(ShownText(save.fileName))
            .append(" (slot " + std::to_string(save.slot) + ")");
    }
    return text;
}

// What became of the card in the reader when a write did not end well.
std::string WriteFailedText(const reader::WriteReport& report) {
    const std::string why = reader::Describe(*report.error);
    if (report.framesWritten == 0) {
        return "card not written: " + why;
    }
    if (report.framesWritten < reader::kFrameCount) {
        return "card partly written (frames 0 to " + std::to_string(report.framesWritten - 1) +
               "): " + why;
    }
    return "card partly written: " + why;
}

}  // namespace

int RunDeviceRead(const Invocation& invocation) {
    const fs::path output = core::PathFromUtf8(*invocation.output);
    // Before the reader is woken: a card read must have somewhere to go.
    if (core::FormatNamedBy(output) == nullptr) {
        Complain(output, core::DescribeNoFormatNamed());
        return kExitSomeFailed;
    }
    Progress progress;
    reader::Result<reader::Connection> connection = Connect(invocation, progress);
    if (!connection) {
        progress.wipe();
        ComplainOfReader(invocation, "card not read: " + reader::Describe(connection.error()));
        return kExitSomeFailed;
    }
    reader::Result<std::vector<std::uint8_t>> image =
        reader::ReadCard(connection.value().driver(), progress.control());
    progress.wipe();
    if (!image) {
        ComplainOfReader(invocation, "card not read: " + reader::Describe(image.error()));
        return kExitSomeFailed;
    }
    const core::SaveResult saved =
        core::SaveCardAs(cardformat::makeCard(std::move(image.value())), output);
    if (const std::string why = core::Describe(saved); !why.empty()) {
        Complain(output, why);
        return kExitSomeFailed;
    }
    std::cout << ShownText(invocation.port->text) << " -> " << Shown(output) << '\n';
    return kExitOk;
}

int RunDeviceWrite(const Invocation& invocation) {
    const fs::path source = core::PathFromUtf8(invocation.operands.front());
    std::vector<std::uint8_t> buffer;
    const core::OpenedCard opened = core::OpenCardFile(source, buffer);
    const cardformat::CardFile* file = CardOrComplaint(source, opened);
    if (file == nullptr) {
        return kExitSomeFailed;
    }
    // Completed with zeros, such a card would put broken saves onto the card in the reader.
    if (file->shortfall && !file->shortfall->harmless()) {
        Complain(source, "not written to the reader: " + core::Describe(*file->shortfall));
        return kExitSomeFailed;
    }

    Progress progress;
    reader::Result<reader::Connection> connection = Connect(invocation, progress);
    if (!connection) {
        progress.wipe();
        ComplainOfReader(invocation, "card not written: " + reader::Describe(connection.error()));
        return kExitSomeFailed;
    }
    reader::Driver& driver = connection.value().driver();
    const reader::Result<std::vector<std::uint8_t>> directory =
        reader::ReadDirectory(driver, progress.control());
    if (!directory) {
        progress.wipe();
        ComplainOfReader(invocation, "card not written: " + reader::Describe(directory.error()));
        return kExitSomeFailed;
    }
    const std::vector<cardformat::Save> lost = cardformat::savesLostByWriting(
        *cardformat::readDirectory(directory.value()), file->card.model);
    if (!lost.empty() && !invocation.force) {
        progress.wipe();
        ComplainOfReader(invocation, "card not written: the card in the reader holds saves that " +
                                         Shown(source) + " does not, which would be lost: " +
                                         SavesText(lost) + " (--force writes all the same)");
        return kExitSomeFailed;
    }
    const reader::WriteReport report =
        reader::WriteCard(driver, file->card.wholeImage(), progress.control());
    progress.wipe();
    if (report.error) {
        ComplainOfReader(invocation, WriteFailedText(report));
        return kExitSomeFailed;
    }
    std::cout << Shown(source) << " -> " << ShownText(invocation.port->text) << '\n';
    return kExitOk;
}

}  // namespace cli
