#pragma once

// The card viewer's window: the table of the card shown, its health in the status line, and the
// File, Edit, Card and Help actions. It edits the card through the card's document
// (viewer/card_document.h): import, export, delete, restore, undo and redo, Save back into the
// card's own file and Save As; saves move by drag and drop between windows and from and to a
// file manager; a card is read from a reader or written onto one (reader_dialog.h). Nothing is
// written but through the document or a reader's session.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "reader/session.h"
#include "ui/dialogs.h"
#include "viewer/card_document.h"
#include "viewer/window_texts.h"

class QAction;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTemporaryDir;

namespace viewer {

class CardTableModel;
class ReaderDialog;

class ViewerWindow final : public QMainWindow {
    Q_OBJECT

  public:
    explicit ViewerWindow(ui::EditorDialogs& dialogs = ui::SystemEditorDialogs(),
                          QWidget* parent = nullptr);
    ~ViewerWindow() override;

    // Shows the card in the file at `path` in place of the one shown, changes and all. When there
    // is none, the card shown stays and the text that says why (naming the file) is returned.
    std::optional<QString> load(const QString& path);
    // load() once unsaved changes are saved or given up, and a message box with the reason when
    // there is no card.
    bool openPath(const QString& path);
    void showFailure(const QString& text);

    // The window's actions.
    void openFile();
    void reload();
    void save();
    void saveAs();
    void importFiles();
    void exportSaves();
    // Read Card from Reader...: the card read is shown as a new card without a file.
    void readFromReader();
    // Write Card to Reader...: the card shown, as edited.
    void writeToReader();
    void deleteSaves();
    void restoreSaves();
    void undo();
    void redo();
    void copyRows();
    void showProblems();
    void showAbout();

    // What a drag of the selected saves carries: each save as an .mcs file in a folder of the
    // window's, for a file manager, and the saves themselves, for another viewer window. Nothing
    // when no save is selected.
    std::unique_ptr<QMimeData> dragData();

    CardTableModel& model() { return *m_model; }
    QString path() const;
    const CardDocument* document() const { return m_document ? &*m_document : nullptr; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    void showCard();
    void showEdit();
    void updateActions();
    void fitColumns();
    void estimateColumns();
    void spreadSpareWidth();
    QSize cardSize() const;
    void fitToCard();
    void followScreen();
    // True when the card's unsaved changes, if any, were saved or given up.
    bool changesSettled();
    std::vector<int> selectedSaves() const;
    std::vector<int> selectedRows() const;
    void reselect(const std::vector<int>& rows);
    // False when the user would not have `target` replaced, which the save dialog that chose
    // `chosen` did not ask of (see ReplaceQuestion).
    bool mayReplace(const std::filesystem::path& chosen, const std::filesystem::path& target,
                    const QString& title);
    void editSaves(core::Edit edit);
    void tell(const std::vector<std::string>& lines);
    void showImport(const ImportReport& report);
    void showEditReport(const EditReport& report, core::Edit edit);
    void showExports(const std::vector<core::ExportNote>& notes);
    QString dialogFolder() const;
    // The card's name in messages: its file's path, or what it was read from.
    QString cardName() const;
    void finishRead(const ReaderDialog& dialog);
    void finishWrite(const ReaderDialog& dialog);

    ui::EditorDialogs& m_dialogs;
    CardTableModel* m_model;
    QStackedWidget* m_pages;
    QLabel* m_hint;
    QTableView* m_table;
    QLabel* m_freeBlocks;
    QPushButton* m_health;
    QLabel* m_notice;  // what the last action did, until the card changes
    QAction* m_reload = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_import = nullptr;
    QAction* m_export = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_restore = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_writeReader = nullptr;
    std::optional<CardDocument> m_document;
    // The reader last chosen, offered again; and the one the card shown was read from, while it
    // has no file.
    std::optional<reader::ReaderChoice> m_lastReader;
    std::string m_readFrom;
    // Where the .mcs files of the saves dragged out are written; made at the first drag.
    std::unique_ptr<QTemporaryDir> m_dragFolder;
    int m_commentWidth = 0;  // the comment column's own width, before spare width is added
    bool m_fitted = false;
    bool m_columnsEstimated = false;
    bool m_followsScreen = false;
};

}  // namespace viewer
