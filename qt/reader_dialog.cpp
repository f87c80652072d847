/*
 * Runs one card read or write through a reader::ReaderSession behind a small form. build lays out
 * the reader kind, port and slot fields. start turns them into settings and starts the session.
 * refresh is queued from the session's worker thread and copies its status into the label and
 * progress bar. Whether m_card holds a card decides between a write and a read. When the session
 * reports that it has finished, refresh keeps its outcome, drops the session and closes the
 * dialog.
 */
#include "qt/reader_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/describe.h"
#include "reader/outcome_text.h"
#include "viewer/window_texts.h"

namespace viewer {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// A read: m_card stays empty, which later gives the start button its Read caption and makes start
// run StartRead.
ReaderDialog::ReaderDialog(ui::EditorDialogs& dialogs,
                           const std::optional<reader::ReaderChoice>& last, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setWindowTitle(tr("Read Card from Reader"));
    build(last);
}

// A write: the card is moved into m_card, and its presence alone makes build and start treat the
// dialog as a write.
ReaderDialog::ReaderDialog(ui::EditorDialogs& dialogs,
                           const std::optional<reader::ReaderChoice>& last, cardformat::Card card,
                           QString cardName, QWidget* parent)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_card(std::move(card)),
      m_cardName(std::move(cardName)) {
    setWindowTitle(tr("Write Card to Reader"));
    build(last);
}

// The session goes first: its worker may still post a refresh to the dialog while it stops.
ReaderDialog::~ReaderDialog() {
    m_session.reset();
}

void ReaderDialog::build(const std::optional<reader::ReaderChoice>& last) {
    setObjectName(QStringLiteral("readerDialog"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("readerKind"));
    // Each item carries its kind as an int, which choice() converts back with ReaderKind(int).
    for (const reader::ReaderKind kind : reader::ReaderKinds()) {
        m_kind->addItem(Text(std::string(reader::DisplayName(kind))), int(kind));
    }
    m_port = new QComboBox(this);
    m_port->setObjectName(QStringLiteral("readerPort"));
    // Editable so that any port name can be typed; NoInsert keeps typed text out of the list,
    // while currentText still returns it.
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& port : reader::ListSerialPorts()) {
        m_port->addItem(Text(port));
    }
    m_port->lineEdit()->setPlaceholderText(tr("a serial port, or tcp:HOST:PORT"));
    m_slot = new QComboBox(this);
    m_slot->setObjectName(QStringLiteral("readerSlot"));
    m_slot->addItem(tr("1"), 1);
    m_slot->addItem(tr("2"), 2);
    if (last) {
        m_kind->setCurrentIndex(m_kind->findData(int(last->kind)));
        m_port->setEditText(Text(last->port));
        // An item's index is its slot minus one: slot 2 selects index 1, and a last choice with no
        // slot selects slot 1.
        m_slot->setCurrentIndex(last->slot.value_or(1) - 1);
    }
    // Connected only after the restore above, so build calls followKind itself at its end.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ReaderDialog::followKind);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("readerStatus"));
    m_status->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("readerProgress"));
    m_progress->setRange(0, reader::kFrameCount);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_start = buttons->addButton(m_card ? tr("&Write") : tr("&Read"), QDialogButtonBox::AcceptRole);
    m_start->setObjectName(QStringLiteral("readerStart"));
    m_start->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("readerCancel"));
    // Accepted starts a run instead of closing the dialog; only refresh closes it, through done.
    connect(buttons, &QDialogButtonBox::accepted, this, &ReaderDialog::start);
    connect(buttons, &QDialogButtonBox::rejected, this, &ReaderDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("R&eader:"), m_kind);
    form->addRow(tr("&Port:"), m_port);
    form->addRow(tr("&Slot:"), m_slot);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    followKind();
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// The slot is offered for a reader that has two.
void ReaderDialog::followKind() {
    // A disabled field also keeps the slot out of choice().
    m_slot->setEnabled(reader::SlotCount(choice().kind) > 1);
}

reader::ReaderChoice ReaderDialog::choice() const {
    reader::ReaderChoice choice;
    choice.kind = reader::ReaderKind(m_kind->currentData().toInt());
    choice.port = m_port->currentText().toStdString();
    // Only an enabled slot field sets a slot; otherwise the slot is left unset.
    if (m_slot->isEnabled()) {
        choice.slot = m_slot->currentData().toInt();
    }
    return choice;
}

void ReaderDialog::start() {
    if (m_session) {
        return;
    }
    const reader::ReaderChoice chosen = choice();
    auto settings = reader::SettingsFor(chosen);
    // SettingsFor returns either a refusal or the settings. A refusal is shown, and the fields
    // stay editable for another try.
    if (const auto* refusal = std::get_if<reader::ChoiceRefusal>(&settings)) {
        m_status->setText(Text(reader::Describe(*refusal, chosen.kind)));
        return;
    }
    // The fields stay locked for the rest of the dialog, which closes when the run ends.
    for (QWidget* field : {static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_port),
                           static_cast<QWidget*>(m_slot), static_cast<QWidget*>(m_start)}) {
        field->setEnabled(false);
    }
    // Told on the worker thread; the dialog looks on its own.
    auto changed = [this] {
        // Queued so that refresh runs on the dialog's thread through its event loop, not on the
        // worker.
        QMetaObject::invokeMethod(this, &ReaderDialog::refresh, Qt::QueuedConnection);
    };
    auto& ready = std::get<reader::ReaderSettings>(settings);
    m_session = m_card ? reader::ReaderSession::StartWrite(std::move(ready), *m_card, changed)
                       : reader::ReaderSession::StartRead(std::move(ready), changed);
    refresh();
}

void ReaderDialog::refresh() {
    // A refresh queued before the session was dropped can still arrive afterwards.
    if (!m_session) {
        return;
    }
    const reader::ReaderSession::Status status = m_session->status();
    const reader::Progress& progress = status.progress;
    if (progress.phase == reader::Phase::Connecting) {
        m_progress->setRange(0, 0);  // busy, for as long as the reader takes to answer
    } else {
        m_progress->setRange(0, progress.total);
        m_progress->setValue(progress.done);
    }
    if (!status.finished) {
        m_status->setText(Text(reader::ProgressText(progress, choice().kind)));
    }
    // The question is asked once; answer hands the user's yes or no back to the session.
    if (!status.question.empty() && !m_asked) {
        m_asked = true;  // the question's own event loop brings more refreshes
        const QString question = Text(
            reader::LossText(m_cardName.toStdString(), status.question, core::Audience::Window));
        m_session->answer(m_dialogs.askYesNo(this, question, QString::fromLatin1(kViewerName)));
    }
    // The outcome is taken once. The session is dropped before done, so any refresh still queued
    // returns at once.
    if (status.finished && !m_outcome) {
        m_outcome = m_session->outcome();
        m_session.reset();
        // Accepted on every ending, failures and cancels included; outcome() tells them apart.
        done(QDialog::Accepted);
    }
}

void ReaderDialog::reject() {
    if (m_session) {
        // During a run, Cancel only asks the session to stop; its finished status then closes the
        // dialog through refresh.
        m_session->cancel();
        m_status->setText(tr("Cancelling..."));
        return;
    }
    // With no run, the dialog closes and outcome() stays empty.
    QDialog::reject();
}

}  // namespace viewer
