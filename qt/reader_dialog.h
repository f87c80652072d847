#pragma once

// "Read Card from Reader..." and "Write Card to Reader...": the reader and its port (the serial
// ports listed, any name or tcp:HOST:PORT typed), the slot of a reader with two, then a progress
// bar while a reader::ReaderSession runs, with Cancel. A write that would lose saves asks first,
// naming them. The dialog closes when the run has ended; outcome() then says how.

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

#include "cardformat/card.h"
#include "reader/session.h"
#include "ui/dialogs.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace viewer {

class ReaderDialog final : public QDialog {
    Q_OBJECT

  public:
    // A read.
    ReaderDialog(ui::EditorDialogs& dialogs, const std::optional<reader::ReaderChoice>& last,
                 QWidget* parent);
    // A write of `card`, which messages call `cardName`.
    ReaderDialog(ui::EditorDialogs& dialogs, const std::optional<reader::ReaderChoice>& last,
                 cardformat::Card card, QString cardName, QWidget* parent);
    ~ReaderDialog() override;

    // The reader as chosen in the fields.
    reader::ReaderChoice choice() const;
    // How the run ended; none when the dialog was closed before one began.
    const std::optional<reader::ReaderSession::Outcome>& outcome() const { return m_outcome; }

    // Cancel: stops a run, which closes the dialog once it has stopped.
    void reject() override;

  private:
    void build(const std::optional<reader::ReaderChoice>& last);
    void followKind();
    void start();
    void refresh();

    ui::EditorDialogs& m_dialogs;
    std::optional<cardformat::Card> m_card;  // a write's
    QString m_cardName;
    QComboBox* m_kind = nullptr;
    QComboBox* m_port = nullptr;
    QComboBox* m_slot = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_start = nullptr;
    std::unique_ptr<reader::ReaderSession> m_session;
    std::optional<reader::ReaderSession::Outcome> m_outcome;
    bool m_asked = false;
};

}  // namespace viewer
