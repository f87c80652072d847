#pragma once

// The modal dialogs a converter window opens, behind one small interface so that tests answer
// them without ever blocking on a window.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace ui {

class DialogService {
  public:
    virtual ~DialogService() = default;
    virtual QString openFile(QWidget* owner, const QString& filter, const QString& title,
                             const QString& initDir) = 0;
    virtual QString saveFile(QWidget* owner, const QString& filter, const QString& title,
                             const QString& initDir, const QString& defaultFilename) = 0;
    // Information icon, one OK button; returns when it is closed.
    virtual void message(QWidget* owner, const QString& text, const QString& title) = 0;
};

// The dialogs of a window that edits what it shows, beside the ones above: several files to open,
// a folder, one item of a list, the question before unsaved changes are lost, a yes or no
// question before something else is lost, and a save dialog
// that adds the chosen entry's extension to a name typed without one and says which entry was
// chosen.
class EditorDialogs : public DialogService {
  public:
    struct SaveChoice {
        QString path;     // empty when cancelled
        int filter = -1;  // the entry of the filter chosen, from 0
    };
    enum class Unsaved { Save, Discard, Cancel };

    virtual SaveChoice saveFileTyped(QWidget* owner, const QString& filter, const QString& title,
                                     const QString& initDir, const QString& defaultFilename) = 0;
    // Existing files, none when cancelled.
    virtual QStringList openFiles(QWidget* owner, const QString& filter, const QString& title,
                                  const QString& initDir) = 0;
    // An existing folder, or the empty text.
    virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& initDir) = 0;
    // The index of the item chosen, or -1.
    virtual int chooseItem(QWidget* owner, const QString& title, const QString& label,
                           const QStringList& items) = 0;
    // Save, Discard or Cancel, Save the default.
    virtual Unsaved askUnsaved(QWidget* owner, const QString& text, const QString& title) = 0;
    // Yes or No, No the default: for a step that loses something.
    virtual bool askYesNo(QWidget* owner, const QString& text, const QString& title) = 0;
};

// The real dialogs of the toolkit.
DialogService& SystemDialogs();
EditorDialogs& SystemEditorDialogs();

// The full path of a chosen, existing file, or the empty text.
QString OpenDialog(QWidget* Form1, const QString& Filter, const QString& Title,
                   const QString& InitDir);
// The full path under which to save, exactly as chosen, or the empty text.
QString SaveDialog(QWidget* Form1, const QString& Filter, const QString& Title,
                   const QString& InitDir, const QString& DefaultFilename);

// The dialogs' parts, for the tests.

// "Description|pattern|Description|pattern|" as the toolkit's name filters; each entry shows its
// description as it stands, and "*.*" lists every file, with or without an extension.
QStringList NameFiltersFrom(const QString& Filter);

// A folder as the dialogs take it: a drive root such as "c:\" stands for the file-system root
// where there are no drives.
QString DialogFolder(const QString& folder);

// Asks a yes/no question over `dialog`; true for yes.
using Confirm = std::function<bool(QWidget* dialog, const QString& question)>;

// Builds the open and save dialogs, not yet shown. The save dialog asks `confirm` before it
// accepts a name: whether to replace an existing file, or to create a new one.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* owner, const QString& filter,
                                            const QString& title, const QString& initDir);
std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* owner, const QString& filter,
                                            const QString& title, const QString& initDir,
                                            const QString& defaultFilename, Confirm confirm);
// A save dialog that adds the extension of the entry chosen to a name without one ("*.gme" adds
// "gme"; "*" adds none), so that the name it gives asks for the format chosen.
std::unique_ptr<QFileDialog> MakeTypedSaveDialog(QWidget* owner, const QString& filter,
                                                 const QString& title, const QString& initDir,
                                                 const QString& defaultFilename, Confirm confirm);
// The extension, without its dot, of an entry's first pattern: "gme" of "DexDrive (*.gme)";
// empty for "*" or "*.*".
QString SuffixOfNameFilter(const QString& nameFilter);

}  // namespace ui
