// The viewer's two reader commands: a card read from a reader is shown as a card without a file,
// which Save As gives one; the card shown is written onto the card in a reader.

#include "reader/outcome_text.h"
#include "viewer/card_document.h"
#include "viewer/window_texts.h"
#include "win32/reader_dialog.h"
#include "win32/text.h"
#include "win32/viewer_window.h"

namespace win32 {

void ViewerWindow::readFromReader() {
    if (!changesSettled()) {
        return;
    }
    const ReaderRun run = RunReaderDialog(m_hwnd, m_lastReader, nullptr, {});
    if (!run.outcome) {
        return;
    }
    m_lastReader = run.choice;
    const auto& read = std::get<reader::Result<std::vector<std::uint8_t>>>(*run.outcome);
    if (!read) {
        // A cancelled read leaves the card shown as it was, and needs no words.
        if (!std::holds_alternative<reader::Cancelled>(read.error())) {
            showFailure(
                Wide(viewer::FailureText(run.choice.port, reader::ReadFailedText(read.error()))));
        }
        return;
    }
    m_readFrom = reader::DisplayName(run.choice.kind);
    m_document.emplace(viewer::CardDocument::unsaved(cardformat::makeCard(read.value())));
    showCard();
}

void ViewerWindow::writeToReader() {
    if (!m_document) {
        return;
    }
    const cardformat::CardFile& shown = m_document->shown();
    const std::string name = m_document->hasFile() ? Utf8(m_document->path().filename().wstring())
                                                   : viewer::ReadCardName(m_readFrom);
    if (const auto refusal = reader::RefusalToWrite(shown)) {
        showFailure(Wide(name + "\n" + *refusal));
        return;
    }
    const ReaderRun run = RunReaderDialog(m_hwnd, m_lastReader, &shown.card, name);
    if (!run.outcome) {
        return;
    }
    m_lastReader = run.choice;
    const auto& outcome = std::get<reader::WriteOutcome>(*run.outcome);
    const auto* report = std::get_if<reader::WriteReport>(&outcome);
    if (report == nullptr) {
        return;  // the saves it would lose were kept: nothing was written
    }
    if (report->error) {
        showFailure(Wide(viewer::FailureText(run.choice.port, reader::WriteFailedText(*report))));
        return;
    }
    MessageBoxW(m_hwnd, Wide(reader::WrittenText(run.choice.kind)).c_str(),
                Wide(viewer::kViewerName).c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace win32
