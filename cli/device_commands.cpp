// device-read and device-write: the card in a reader, read into a card file or written from one.

#include <iostream>
#include <stop_token>
#include <string>
#include <vector>

#include "cardformat/card.h"
#include "cli/commands.h"
#include "cli/report.h"
#include "core/describe.h"
#include "core/native_io.h"
#include "core/open_card.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "reader/outcome_text.h"
#include "reader/reader.h"
#include "reader/session.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// What a transfer has done, on one line of standard error rewritten in place, while a person
// watches it there: a script that reads standard error gets only the report. And a Ctrl+C, which
// ends the transfer between two frames, so that the report can say what became of the card; a
// second one ends cardconv at once.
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

    reader::SessionControl control(reader::ReaderKind kind) {
        reader::SessionControl control;
        control.stop = m_stop.get_token();
        control.progress = [this, kind](const reader::Progress& progress) {
            if (m_interrupt.interrupted()) {
                m_stop.request_stop();
            }
            say(reader::ProgressText(progress, kind));
        };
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
    bool m_shown;
    std::size_t m_width = 0;
    core::native::InterruptWatch m_interrupt;
    std::stop_source m_stop;
};

reader::ReaderSettings SettingsOf(const Invocation& invocation) {
    reader::ReaderSettings settings;
    settings.kind = *invocation.reader;
    settings.port = invocation.port->address;
    settings.slot = invocation.slot;
    return settings;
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
    reader::Result<std::vector<std::uint8_t>> image =
        reader::ReadFromReader(SettingsOf(invocation), progress.control(*invocation.reader));
    progress.wipe();
    if (!image) {
        Complain(ShownText(invocation.port->text), reader::ReadFailedText(image.error()));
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
    if (const auto refusal = reader::RefusalToWrite(*file)) {
        Complain(source, *refusal);
        return kExitSomeFailed;
    }
    Progress progress;
    const reader::WriteOutcome outcome = reader::WriteToReader(
        SettingsOf(invocation), file->card,
        [&invocation](const std::vector<cardformat::Save>&) { return invocation.force; },
        progress.control(*invocation.reader));
    progress.wipe();
    if (const auto* refused = std::get_if<reader::LossRefused>(&outcome)) {
        Complain(
            ShownText(invocation.port->text),
            reader::LossText(Shown(source), refused->lost, core::Audience::CommandLine, ShownText));
        return kExitSomeFailed;
    }
    if (const auto& report = std::get<reader::WriteReport>(outcome); report.error) {
        Complain(ShownText(invocation.port->text), reader::WriteFailedText(report));
        return kExitSomeFailed;
    }
    std::cout << Shown(source) << " -> " << ShownText(invocation.port->text) << '\n';
    return kExitOk;
}

}  // namespace cli
