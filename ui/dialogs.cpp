/*
 * Turns a "|"-separated list of descriptions and patterns into the toolkit's file dialogs and runs
 * them modally. NameFiltersFrom rewrites each pair as a name filter. CardFileDialog is built by
 * MakeDialog and then set up for opening or saving; before a save is accepted it asks a confirm
 * callback, and it can take a missing extension from the chosen filter. Chosen runs a dialog and
 * returns its first file trimmed, or an empty string on cancel. QtDialogs answers the editor's
 * requests with these dialogs and message boxes, and one static instance serves as both
 * SystemDialogs and SystemEditorDialogs.
 */
#include "ui/dialogs.h"

#include "ui/message_box.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace ui {

QStringList NameFiltersFrom(const QString& Filter) {
    QStringList fields = Filter.split(QLatin1Char('|'));
    if (!fields.isEmpty() && fields.last().isEmpty()) {
        fields.removeLast();  // a "|" after the last pattern changes nothing
    }
    QStringList filters;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QString patterns = fields[i + 1];
        // Semicolons become spaces, the separator between patterns within one name filter.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" would hide names without a dot on a system without extensions.
        if (patterns.trimmed() == QLatin1String("*.*")) {
            patterns = QStringLiteral("*");
        }
        // The toolkit shows the text before the last parentheses (details hidden), so the
        // description appears exactly as written.
        filters << fields[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

// Off Windows a drive root such as "C:", "C:\" or "c:/" opens at the file system's root; any other
// folder, and every folder on Windows, passes through unchanged.
QString DialogFolder(const QString& folder) {
#ifdef Q_OS_WIN
    return folder;
#else
    static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:[\\\\/]?$"));
    return driveRoot.match(folder).hasMatch() ? QDir::rootPath() : folder;
#endif
}

QString SuffixOfNameFilter(const QString& nameFilter) {
    // Takes the extension of the first "(*.ext" pattern followed by a space, ";" or ")": "Cards
    // (*.gme *.mcd)" gives "gme", while "All (*)" and "(*.*)" give nothing, since "*" cannot be
    // part of the extension.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^ ;)*]+)[ ;)]"));
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

namespace {

// The toolkit's own dialog (the same on every platform), with a question before a save is
// accepted: replace an existing file, or create a new one. A "no" returns to the dialog.
class CardFileDialog final : public QFileDialog {
  public:
    // The confirm callback is kept as given; an empty one means no question is asked.
    CardFileDialog(QWidget* owner, const QString& title, Confirm confirm)
        : QFileDialog(owner, title), m_confirm(std::move(confirm)) {}

    // A name without an extension takes that of the entry chosen when the dialog is accepted.
    void followFilter() { m_followFilter = true; }

    // With followFilter set, the default suffix comes from the filter selected at the moment of
    // acceptance, set before the chosen name is read.
    void accept() override {
        if (m_followFilter) {
            setDefaultSuffix(SuffixOfNameFilter(selectedNameFilter()));
        }
        if (acceptMode() == QFileDialog::AcceptSave && m_confirm) {
            const QString chosen = selectedFiles().value(0);
            const QFileInfo info(chosen);
            // An empty choice or a folder skips the question and goes straight to the base accept.
            if (!chosen.isEmpty() && !info.isDir()) {
                const QString name = QDir::toNativeSeparators(chosen);
                const QString question =
                    info.exists() ? tr("%1 already exists.\nDo you want to replace it?").arg(name)
                                  : tr("%1 does not exist.\nDo you want to create it?").arg(name);
                // Returning without the base accept keeps the dialog open, so after a "no" the
                // user can pick again.
                if (!m_confirm(this, question)) {
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

  private:
    Confirm m_confirm;
    // Set only by followFilter; while false, the default suffix is left untouched.
    bool m_followFilter = false;
};

// DontConfirmOverwrite turns off the toolkit's own overwrite question, since accept asks its own
// for existing and missing files alike. HideNameFilterDetails shows only each description in the
// list, and the dialog is modal to its owner's window.
std::unique_ptr<CardFileDialog> MakeDialog(QWidget* owner, const QString& filter,
                                           const QString& title, Confirm confirm) {
    auto dialog = std::make_unique<CardFileDialog>(owner, title, std::move(confirm));
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                       QFileDialog::DontConfirmOverwrite);
    dialog->setNameFilters(NameFiltersFrom(filter));  // the first entry is selected
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

// exec blocks until the dialog closes; anything but acceptance gives an empty string, and spaces
// around the chosen path are trimmed.
QString Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles().value(0).trimmed();
}

}  // namespace

// Opening passes an empty confirm, so accept never asks a question here.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const QString& filter,
                                            const QString& title, const QString& initDir) {
    auto dialog = MakeDialog(owner, filter, title, {});
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);  // warns about a missing name, stays open
    dialog->setDirectory(DialogFolder(initDir));
    return dialog;
}

namespace {

// Shared by both save dialogs: any name may be typed, and the confirm callback decides whether it
// is taken.
std::unique_ptr<CardFileDialog> MakeSaving(QWidget* owner, const QString& filter,
                                           const QString& title, const QString& initDir,
                                           const QString& defaultFilename, Confirm confirm) {
    auto dialog = MakeDialog(owner, filter, title, std::move(confirm));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(DialogFolder(initDir));
    if (!defaultFilename.isEmpty()) {
        // A full path opens its folder and proposes its name.
        dialog->selectFile(defaultFilename);
    }
    return dialog;
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* owner, const QString& filter,
                                            const QString& title, const QString& initDir,
                                            const QString& defaultFilename, Confirm confirm) {
    return MakeSaving(owner, filter, title, initDir, defaultFilename, std::move(confirm));
}

std::unique_ptr<QFileDialog> MakeTypedSaveDialog(QWidget* owner, const QString& filter,
                                                 const QString& title, const QString& initDir,
                                                 const QString& defaultFilename, Confirm confirm) {
    // Only this save dialog fills in a missing extension from the selected filter.
    auto dialog = MakeSaving(owner, filter, title, initDir, defaultFilename, std::move(confirm));
    dialog->followFilter();
    return dialog;
}

QString OpenDialog(QWidget* Form1, const QString& Filter, const QString& Title,
                   const QString& InitDir) {
    // The dialog made here lives until the end of the statement, long enough for Chosen to run it.
    return Chosen(*MakeOpenDialog(Form1, Filter, Title, InitDir));
}

namespace {

// The save dialogs' question before a file is replaced, under the dialog's title.
Confirm AskUnder(const QString& title) {
    // The title is captured by copy, so the callback still works after AskUnder returns; only Yes
    // accepts, and any other answer counts as no.
    return [title](QWidget* dialog, const QString& question) {
        return QMessageBox::question(dialog, title, question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
}

}  // namespace

QString SaveDialog(QWidget* Form1, const QString& Filter, const QString& Title,
                   const QString& InitDir, const QString& DefaultFilename) {
    return Chosen(*MakeSaveDialog(Form1, Filter, Title, InitDir, DefaultFilename, AskUnder(Title)));
}

namespace {

class QtDialogs final : public EditorDialogs {
  public:
    QString openFile(QWidget* owner, const QString& filter, const QString& title,
                     const QString& initDir) override {
        return OpenDialog(owner, filter, title, initDir);
    }
    QString saveFile(QWidget* owner, const QString& filter, const QString& title,
                     const QString& initDir, const QString& defaultFilename) override {
        return SaveDialog(owner, filter, title, initDir, defaultFilename);
    }
    void message(QWidget* owner, const QString& text, const QString& title) override {
        ui::ShowInformation(owner, text, title);
    }
    // The filter's index is its position among the dialog's name filters, which keep the order of
    // the pairs in the filter string; a cancelled dialog gives -1.
    SaveChoice saveFileTyped(QWidget* owner, const QString& filter, const QString& title,
                             const QString& initDir, const QString& defaultFilename) override {
        auto dialog =
            MakeTypedSaveDialog(owner, filter, title, initDir, defaultFilename, AskUnder(title));
        const QString path = Chosen(*dialog);
        return {path, path.isEmpty()
                          ? -1
                          : int(dialog->nameFilters().indexOf(dialog->selectedNameFilter()))};
    }
    QStringList openFiles(QWidget* owner, const QString& filter, const QString& title,
                          const QString& initDir) override {
        auto dialog = MakeOpenDialog(owner, filter, title, initDir);
        // The single-file mode MakeOpenDialog sets is replaced before the dialog runs, so several
        // files may be picked; a cancel gives an empty list. Unlike Chosen's result, these paths
        // are not trimmed.
        dialog->setFileMode(QFileDialog::ExistingFiles);
        return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    }
    QString chooseFolder(QWidget* owner, const QString& title, const QString& initDir) override {
        // Only folders are shown, in the toolkit's own dialog, starting from the folder
        // DialogFolder gives; a cancel gives an empty string.
        return QFileDialog::getExistingDirectory(
            owner, title, DialogFolder(initDir),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }
    int chooseItem(QWidget* owner, const QString& title, const QString& label,
                   const QStringList& items) override {
        bool chosen = false;
        // The list is not editable and starts at the first item, so the returned text is one of
        // items. With duplicate entries indexOf gives the first, and a cancel gives -1.
        const QString item = QInputDialog::getItem(owner, title, label, items, 0, false, &chosen);
        return chosen ? int(items.indexOf(item)) : -1;
    }
    Unsaved askUnsaved(QWidget* owner, const QString& text, const QString& title) override {
        // Save is the default button; any result other than Save or Discard, such as closing the
        // box, counts as Cancel.
        QMessageBox box(QMessageBox::Warning, title, text,
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
        box.setDefaultButton(QMessageBox::Save);
        box.setWindowModality(Qt::WindowModal);
        switch (box.exec()) {
            case QMessageBox::Save:
                return Unsaved::Save;
            case QMessageBox::Discard:
                return Unsaved::Discard;
            default:
                return Unsaved::Cancel;
        }
    }
    bool askYesNo(QWidget* owner, const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                        owner);
        // No is the default, so pressing Enter declines.
        box.setDefaultButton(QMessageBox::No);
        box.setWindowModality(Qt::WindowModal);
        return box.exec() == QMessageBox::Yes;
    }
};

// One function-local instance, built on first use and shared by both accessors below.
QtDialogs& TheDialogs() {
    static QtDialogs dialogs;
    return dialogs;
}

}  // namespace

DialogService& SystemDialogs() {
    return TheDialogs();
}

// Both accessors return the same object, each seen through its own interface.
EditorDialogs& SystemEditorDialogs() {
    return TheDialogs();
}

}  // namespace ui
