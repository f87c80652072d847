/*
 * Runs the viewer's main window around one optional CardDocument: opening, reading from a reader,
 * importing, dropping and editing all replace or change it. Each change ends in showEdit, which
 * refreshes the table, title, status line and action states. A stacked widget shows a hint until a
 * card is loaded, then the slot table. Any step that would replace a card with unsaved changes
 * first asks through changesSettled. Reader runs happen in a ReaderDialog, whose finished signal
 * leads to finishRead or finishWrite. Drags carry the selected saves both as packed bytes and as
 * .mcs files in a temporary folder.
 */
#include "qt/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>

#include "cardformat/save_file_name.h"
#include "core/describe.h"
#include "core/output_name.h"
#include "core/save_card.h"
#include "core/save_transfer.h"
#include "qt/card_table_model.h"
#include "qt/reader_dialog.h"
#include "reader/outcome_text.h"
#include "ui/dropped_file.h"
#include "ui/pictures.h"
#include "viewer/edit_texts.h"
#include "viewer/file_filters.h"
#include "viewer/save_drag.h"

namespace viewer {

namespace {

// Twice the console's 16 pixels: each of its pixels a square of 2x2.
constexpr int kIconSide = 32;
// A comment can run to 255 characters: beyond this many, its tool tip shows the rest.
constexpr int kCommentCharacters = 40;
// The card a drag between windows comes from, for the words of what became of its saves.
constexpr char kSourceMimeType[] = "application/x-memcard-card-name";

// Decoded as UTF-8 with an explicit length, so the view needs no terminating null.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A path as the file system takes it: the name's bytes on POSIX systems, UTF-16 on Windows.
std::filesystem::path ToPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    // encodeName gives the bytes of the local file-name encoding.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString FromPath(const std::filesystem::path& path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// Native separators, for paths shown in messages.
QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString Shown(const std::filesystem::path& path) {
    return Shown(FromPath(path));
}

// The table of slots, which starts a drag of the selected saves with what the window gives it.
class SlotTable final : public QTableView {
  public:
    explicit SlotTable(ViewerWindow* window) : QTableView(window), m_window(window) {}

  protected:
    // The proposed actions are ignored: every drag is a copy.
    void startDrag(Qt::DropActions) override {
        std::unique_ptr<QMimeData> data = m_window->dragData();
        // No data means nothing to drag, for example no card or no save that could be taken.
        if (!data) {
            return;
        }
        auto* drag = new QDrag(this);
        // The QDrag takes ownership of the mime data, so it is released from the unique_ptr.
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }

  private:
    ViewerWindow* m_window;
};

}  // namespace

// The child widgets are created in the initializer list because buildMenus, estimateColumns and
// cardSize below all use them.
ViewerWindow::ViewerWindow(ui::EditorDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_model(new CardTableModel(this)),
      m_pages(new QStackedWidget(this)),
      m_hint(new QLabel(this)),
      m_table(new SlotTable(this)),
      m_freeBlocks(new QLabel(this)),
      m_health(new QPushButton(this)),
      m_notice(new QLabel(this)) {
    setObjectName(QStringLiteral("cardview"));
    setWindowTitle(QString::fromLatin1(kViewerName));
    setWindowIcon(ui::IconPicture(QStringLiteral("cardview")));
    setAcceptDrops(true);

    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setText(tr("Open a memory card with Ctrl+O, or drop one here."));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);

    m_table->setObjectName(QStringLiteral("slotTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setDragEnabled(true);
    m_table->setDragDropMode(QAbstractItemView::DragOnly);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setIconSize(QSize(kIconSide, kIconSide));
    m_table->setTabKeyNavigation(false);  // Tab leaves the table for the status line
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->horizontalHeader()->setHighlightSections(false);
    // Rows keep kIconSide + 6 = 38 pixels, room for the 32-pixel icon.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kIconSide + 6);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The hint is shown until showCard switches to the table.
    m_pages->addWidget(m_hint);
    m_pages->addWidget(m_table);
    setCentralWidget(m_pages);
    // The table's own Copy key copies the cell the keys are on; it gets the key whenever the
    // window's shortcut cannot take it (under Wayland, before the window is known to be active).
    m_table->installEventFilter(this);
    // The comment column takes what width the others leave.
    m_table->viewport()->installEventFilter(this);
    // A change of selection changes which of Export, Delete and Restore apply.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ViewerWindow::updateActions);

    m_freeBlocks->setObjectName(QStringLiteral("freeBlocks"));
    m_health->setObjectName(QStringLiteral("health"));
    m_health->setFlat(true);
    m_health->setToolTip(tr("Show the card's problems (Ctrl+Shift+I)"));
    m_health->setEnabled(false);
    m_notice->setObjectName(QStringLiteral("notice"));
    statusBar()->addWidget(m_freeBlocks);
    statusBar()->addWidget(m_health);
    statusBar()->addWidget(m_notice);
    statusBar()->setSizeGripEnabled(true);
    connect(m_health, &QPushButton::clicked, this, &ViewerWindow::showProblems);

    // Menus come before the size estimate because cardSize counts the menu bar's height.
    buildMenus();
    // Without a card, the size a card will take, so that the hint and the menus have room.
    estimateColumns();
    resize(cardSize());
    m_table->setFocus();
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::buildMenus() {
    // Makes an action connected to one of this window's slots, with an object name and a shortcut;
    // an empty key means no shortcut.
    const auto add = [this](QMenu* menu, const QString& text, const char* name, auto slot,
                            const QKeySequence& key = {}) {
        QAction* action = menu->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&Open..."), "actionOpen", &ViewerWindow::openFile, QKeySequence::Open);
    // The actions kept in members are switched on and off by updateActions; the others are always
    // enabled.
    m_reload = add(file, tr("&Reload"), "actionReload", &ViewerWindow::reload, Qt::Key_F5);
    file->addSeparator();
    m_save = add(file, tr("&Save"), "actionSave", &ViewerWindow::save, QKeySequence::Save);
    // Spelled out: not every platform's standard Save As has a key.
    m_saveAs = add(file, tr("Save &As..."), "actionSaveAs", &ViewerWindow::saveAs,
                   Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    file->addSeparator();
    m_import = add(file, tr("&Import..."), "actionImport", &ViewerWindow::importFiles,
                   Qt::CTRL | Qt::Key_I);
    m_export = add(file, tr("&Export..."), "actionExport", &ViewerWindow::exportSaves,
                   Qt::CTRL | Qt::Key_E);
    file->addSeparator();
    add(file, tr("Read Card from Rea&der..."), "actionReadReader", &ViewerWindow::readFromReader);
    m_writeReader = add(file, tr("&Write Card to Reader..."), "actionWriteReader",
                        &ViewerWindow::writeToReader);
    file->addSeparator();
    add(file, tr("&Quit"), "actionQuit", &QWidget::close, Qt::CTRL | Qt::Key_Q);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    m_undo = add(edit, tr("&Undo"), "actionUndo", &ViewerWindow::undo, QKeySequence::Undo);
    m_redo =
        add(edit, tr("&Redo"), "actionRedo", &ViewerWindow::redo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    edit->addSeparator();
    // Select All goes straight to the table rather than through the window.
    QAction* selectAll = edit->addAction(tr("Select &All"), m_table, &QTableView::selectAll);
    selectAll->setObjectName(QStringLiteral("actionSelectAll"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    add(edit, tr("&Copy"), "actionCopy", &ViewerWindow::copyRows, QKeySequence::Copy);
    edit->addSeparator();
    m_delete = add(edit, tr("&Delete"), "actionDelete", &ViewerWindow::deleteSaves, Qt::Key_Delete);
    m_restore = add(edit, tr("Re&store"), "actionRestore", &ViewerWindow::restoreSaves);

    QMenu* card = menuBar()->addMenu(tr("&Card"));
    // Ctrl+I imports; the status line's health keeps its click.
    add(card, tr("&Problems..."), "actionProblems", &ViewerWindow::showProblems,
        Qt::CTRL | Qt::SHIFT | Qt::Key_I);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, tr("&About..."), "actionAbout", &ViewerWindow::showAbout);
    // Called only after every action kept in a member exists, since updateActions uses each of
    // them.
    updateActions();
}

QString ViewerWindow::path() const {
    // An empty string when no card is open.
    return m_document ? FromPath(m_document->path()) : QString();
}

std::optional<QString> ViewerWindow::load(const QString& path) {
    // Opened by its absolute path, so path() and reload keep the full name.
    CardDocument::Opened opened = CardDocument::open(ToPath(QFileInfo(path).absoluteFilePath()));
    // OpenFailureText gives text only for a failed open. Otherwise the variant holds a
    // CardDocument, which std::get then takes without throwing.
    if (const auto failure = OpenFailureText(Shown(path).toStdString(), opened)) {
        return QString::fromStdString(*failure);
    }
    // The document is replaced only after a successful open, so a failed open keeps the card that
    // is shown.
    m_document.emplace(std::get<CardDocument>(std::move(opened)));
    showCard();
    return std::nullopt;
}

bool ViewerWindow::openPath(const QString& path) {
    if (!changesSettled()) {
        return false;
    }
    const std::optional<QString> failure = load(path);
    if (failure) {
        showFailure(*failure);
    }
    return !failure;
}

void ViewerWindow::showFailure(const QString& text) {
    m_dialogs.message(this, text, QString::fromLatin1(kViewerName));
}

bool ViewerWindow::changesSettled() {
    // Nothing to ask with no card or no changes.
    if (!m_document || !m_document->modified()) {
        return true;
    }
    const QString question = Text(
        m_document->hasFile() ? core::UnsavedQuestion(QFileInfo(path()).fileName().toStdString())
                              : UnsavedReadQuestion(m_readFrom));
    switch (m_dialogs.askUnsaved(this, question, QString::fromLatin1(kViewerName))) {
        case ui::EditorDialogs::Unsaved::Save:
            // Saving can fail, or, for a card without a file, the user can cancel Save As;
            // modified() then stays true and the caller stops.
            save();
            return !m_document->modified();
        case ui::EditorDialogs::Unsaved::Discard:
            return true;
        case ui::EditorDialogs::Unsaved::Cancel:
            break;
    }
    return false;
}

void ViewerWindow::showCard() {
    m_pages->setCurrentWidget(m_table);
    showEdit();
    // Before the window is first shown, the columns take widths worked out from their texts'
    // lengths: measuring the texts themselves would load the fonts of every script on the card
    // before the window could show. They are measured once it shows.
    if (isVisible()) {
        // The window is visible, so the real text widths can be measured now.
        fitColumns();
    } else {
        estimateColumns();
        m_columnsEstimated = true;
    }
    // The keys move from the first row; nothing is selected until the user says so.
    m_table->selectionModel()->setCurrentIndex(m_model->index(0, int(Column::Title)),
                                               QItemSelectionModel::NoUpdate);
    // Only the first card resizes the window; later cards keep the size the user gave it.
    if (!m_fitted) {
        fitToCard();
    }
}

// What the document shows now: the table, the title with its mark of unsaved changes, the
// status line and the actions.
void ViewerWindow::showEdit() {
    const cardformat::CardFile& file = m_document->shown();
    // The model is reset from the shown file, so a caller that wants its selection back must take
    // it first, as editSaves does.
    m_model->setCard(file);
    // The title's "[*]" shows as the asterisk while the card has unsaved changes.
    setWindowTitle(QString::fromStdString(
        m_document->hasFile() ? WindowTitle(QFileInfo(path()).fileName().toStdString() + "[*]",
                                            file.located.container)
                              : UnsavedTitle(m_readFrom) + "[*]"));
    // Sets the asterisk in place of the title's [*].
    setWindowModified(m_document->modified());
    m_freeBlocks->setText(Text(core::FreeBlocksText(file.card.model.freeBlocks)));
    m_health->setText(Text(core::HealthText(core::ProblemsOf(file).size())));
    m_health->setEnabled(true);
    // The notice is cleared on each change; callers set their own notice after showEdit, never
    // before.
    m_notice->clear();
    updateActions();
}

void ViewerWindow::updateActions() {
    const bool card = m_document.has_value();
    // Reload needs a file, so it stays disabled for a card read from a reader.
    m_reload->setEnabled(card && m_document->hasFile());
    m_writeReader->setEnabled(card);
    m_save->setEnabled(card);
    m_saveAs->setEnabled(card);
    m_import->setEnabled(card);
    const SelectedKinds selected =
        card ? KindsOf(m_document->card().model, selectedSaves()) : SelectedKinds{};
    // Export applies to saves in use and deleted saves alike, so any of either kind enables it.
    m_export->setEnabled(selected.inUse || selected.deleted);
    m_delete->setEnabled(selected.inUse);
    m_restore->setEnabled(selected.deleted);
    m_undo->setEnabled(card && m_document->canUndo());
    m_redo->setEnabled(card && m_document->canRedo());
    // With no card, the undo and redo captions are made from an empty name.
    m_undo->setText(Text(UndoText(card ? m_document->undoName() : std::string())));
    m_redo->setText(Text(RedoText(card ? m_document->redoName() : std::string())));
}

std::vector<int> ViewerWindow::selectedSaves() const {
    if (!m_document) {
        return {};
    }
    // Maps the selected table rows to the save slots they show, through the model's rows.
    return SaveSlots(m_model->rows(), m_document->card().model, selectedRows());
}

std::vector<int> ViewerWindow::selectedRows() const {
    std::vector<int> rows;
    // selectedRows lists the rows that are wholly selected, which with SelectRows is every
    // selected row.
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        rows.push_back(row.row());
    }
    return rows;
}

bool ViewerWindow::mayReplace(const std::filesystem::path& chosen,
                              const std::filesystem::path& target, const QString& title) {
    const auto question = ReplaceQuestion(chosen, target);
    // When ReplaceQuestion has no question, the file may be written without asking.
    return !question || m_dialogs.askYesNo(this, Text(*question), title);
}

void ViewerWindow::reselect(const std::vector<int>& rows) {
    QItemSelection selection;
    for (const int row : rows) {
        // Each range spans the first to the last column so that the whole row is selected;
        // ClearAndSelect drops the old selection.
        selection.select(m_model->index(row, 0), m_model->index(row, kColumnCount - 1));
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ViewerWindow::fitColumns() {
    m_table->resizeColumnsToContents();
    // A title's last characters may come from a fallback font measured a little short.
    const int average = m_table->fontMetrics().averageCharWidth();
    const int title = int(Column::Title);
    m_table->setColumnWidth(title, m_table->columnWidth(title) + average);
    const int comment = int(Column::Comment);
    // The comment column is capped at 40 average characters: with an average of 7 pixels, at 280.
    m_commentWidth = std::min(m_table->columnWidth(comment), average * kCommentCharacters);
    m_table->setColumnWidth(comment, m_commentWidth);
    spreadSpareWidth();
}

void ViewerWindow::estimateColumns() {
    const int average = m_table->fontMetrics().averageCharWidth();
    // What a column's text takes beside its characters: the cell's margins and focus frame.
    const int margin = 2 * average;
    const auto estimate = [average](const QString& text, int maxCharacters) {
        int units = 0;
        for (const QChar c : text) {
            // Kana, kanji and full-width forms are about two Latin letters wide, and Latin
            // capitals and digits wider than the average.
            units += c.unicode() >= 0x1100 ? 24 : 12;
        }
        // The cap of 12 units per character keeps a long text from widening its column beyond its
        // limit.
        return std::min(units, 12 * maxCharacters) * average / 10;
    };
    // Without a card, room for what a card's rows typically hold.
    const std::array<int, kColumnCount> typical{0, 26, 10, 13, 8, 2, 22, 20, 20};
    for (int column = 0; column < kColumnCount; ++column) {
        const int limit = column == int(Column::Comment) ? kCommentCharacters : 256;
        int width = estimate(m_model->headerData(column, Qt::Horizontal).toString(), limit);
        if (m_model->rows().empty()) {
            // QString(n, 'x') gives n letters x to measure.
            width = std::max(width, estimate(QString(typical[std::size_t(column)], 'x'), limit));
        }
        for (const SlotRow& row : m_model->rows()) {
            width = std::max(
                width, estimate(QString::fromStdString(row.text[std::size_t(column)]), limit));
        }
        m_table->setColumnWidth(column, width + margin);
    }
    // The icon column always gets the icon's side plus the margin, whatever its header's estimate.
    m_table->setColumnWidth(int(Column::Icon), kIconSide + margin);
    // This estimate is the width that spreadSpareWidth grows the comment column from.
    m_commentWidth = m_table->columnWidth(int(Column::Comment));
    spreadSpareWidth();
}

void ViewerWindow::spreadSpareWidth() {
    const int comment = int(Column::Comment);
    int others = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        others += column == comment ? 0 : m_table->columnWidth(column);
    }
    // With a viewport of 900 pixels, other columns totalling 600 and a comment width of 200, spare
    // is 100 and the comment column gets 300. When spare is negative, the column keeps
    // m_commentWidth and the table scrolls.
    const int spare = m_table->viewport()->width() - others - m_commentWidth;
    m_table->setColumnWidth(comment, m_commentWidth + std::max(0, spare));
}

// What shows all 15 rows and every column, as far as the screen allows.
QSize ViewerWindow::cardSize() const {
    // Width: the row header, the frame on both sides, every column, and below, the vertical scroll
    // bar.
    int width = m_table->verticalHeader()->sizeHint().width() + 2 * m_table->frameWidth();
    for (int column = 0; column < kColumnCount; ++column) {
        width += column == int(Column::Comment) ? m_commentWidth : m_table->columnWidth(column);
    }
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth() +
                 int(cardformat::kSlotCount) * m_table->verticalHeader()->defaultSectionSize();
    height += menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    QSize size(width + m_table->verticalScrollBar()->sizeHint().width(), height);
    if (const QScreen* screen = this->screen()) {
        // Capped at 90% of the screen's available size; with no screen known, the size is left
        // unbounded.
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    return size;
}

// The first card sizes the window to show all its rows and columns.
void ViewerWindow::fitToCard() {
    m_fitted = true;
    resize(cardSize());
}

void ViewerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Called on every show because windowHandle may not exist before the first one.
    followScreen();
    if (m_columnsEstimated) {
        m_columnsEstimated = false;
        // A zero-delay timer measures after the show event returns, so the window first appears
        // with the estimated widths.
        QTimer::singleShot(0, this, &ViewerWindow::fitColumns);
    }
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    if (changesSettled()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// The icons are enlarged for the pixels of the screen the window is on.
void ViewerWindow::followScreen() {
    m_model->setIconSize(kIconSide, devicePixelRatioF());
    // m_followsScreen keeps later shows from connecting the screen change a second time.
    if (!m_followsScreen && windowHandle() != nullptr) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this,
                [this] { m_model->setIconSize(kIconSide, devicePixelRatioF()); });
    }
}

QString ViewerWindow::dialogFolder() const {
    // File dialogs open in the card file's folder, otherwise in the home folder.
    return m_document && m_document->hasFile() ? QFileInfo(path()).absolutePath()
                                               : QDir::homePath();
}

QString ViewerWindow::cardName() const {
    return m_document ? Text(CardName(*m_document, m_readFrom)) : QString();
}

void ViewerWindow::openFile() {
    const QString chosen =
        m_dialogs.openFile(this, Text(OpenFilter()), tr("Open a memory card"), dialogFolder());
    // An empty path means the dialog was cancelled.
    if (!chosen.isEmpty()) {
        // openPath asks about unsaved changes and reports any failure itself.
        openPath(chosen);
    }
}

void ViewerWindow::reload() {
    if (m_document && m_document->hasFile()) {
        // Goes through openPath, so unsaved changes are asked about before the file is read again.
        openPath(path());
    }
}

void ViewerWindow::save() {
    if (!m_document) {
        return;
    }
    if (!m_document->hasFile()) {
        saveAs();  // a card read from a reader is saved where the user says
        return;
    }
    // SaveFailureText gives text only when the save failed; the card then stays marked as
    // modified.
    if (const auto failure = SaveFailureText(Shown(path()).toStdString(), m_document->save())) {
        showFailure(Text(*failure));
        return;
    }
    // showEdit clears the notice, so the saved notice follows it.
    showEdit();
    m_notice->setText(Text(core::SavedText(QFileInfo(path()).fileName().toStdString(), false)));
}

void ViewerWindow::saveAs() {
    if (!m_document) {
        return;
    }
    // The dialog asks before it accepts the name of a file that exists, the open one included.
    const ui::EditorDialogs::SaveChoice choice = m_dialogs.saveFileTyped(
        this, Text(SaveFilter()), tr("Save the card as"), dialogFolder(), path());
    if (choice.path.isEmpty()) {
        return;
    }
    // The target is derived from the chosen name and the filter, so it need not be the file the
    // dialog asked about; mayReplace gets both.
    const std::filesystem::path target = SaveAsPath(ToPath(choice.path), choice.filter);
    if (!mayReplace(ToPath(choice.path), target, tr("Save the card as"))) {
        return;
    }
    if (const auto failure =
            SaveFailureText(Shown(target).toStdString(), m_document->saveAs(target))) {
        showFailure(Text(*failure));
        return;
    }
    showEdit();
    m_notice->setText(Text(core::SavedText(QFileInfo(path()).fileName().toStdString(), true)));
}

// One message for everything that was not done or is to be known, a line each, after the card's
// name.
void ViewerWindow::tell(const std::vector<std::string>& lines) {
    // No message when CardMessage gives none for these lines.
    if (const auto text = CardMessage(cardName().toStdString(), lines)) {
        showFailure(Text(*text));
    }
}

void ViewerWindow::showImport(const ImportReport& report) {
    // The notice appears only when something was imported; the lines are told either way.
    if (report.imported > 0) {
        m_notice->setText(Text(core::ImportedText(report.imported)));
    }
    tell(ImportLines(report));
}

void ViewerWindow::importFiles() {
    if (!m_document) {
        return;
    }
    const QStringList files = m_dialogs.openFiles(this, Text(ImportFilter()),
                                                  tr("Import saves or cards"), dialogFolder());
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files) {
        paths.push_back(ToPath(file));
    }
    // A cancelled dialog gives no files.
    if (paths.empty()) {
        return;
    }
    const ImportReport report = m_document->importFiles(paths);
    showEdit();
    showImport(report);
}

void ViewerWindow::showEditReport(const EditReport& report, core::Edit edit) {
    if (report.done > 0) {
        // undoName now names the edit just made, which serves as the notice.
        m_notice->setText(Text(m_document->undoName()));
    }
    tell(EditLines(report, edit));
}

void ViewerWindow::deleteSaves() {
    editSaves(core::Edit::Delete);
}

void ViewerWindow::restoreSaves() {
    editSaves(core::Edit::Restore);
}

// Delete or Restore of the selected saves that it applies to; the rows stay selected.
void ViewerWindow::editSaves(core::Edit edit) {
    if (!m_document) {
        return;
    }
    // SlotsFor keeps those selected saves that the edit applies to.
    const std::vector<int> slots = SlotsFor(edit, m_document->card().model, selectedSaves());
    // With no slot to change, no edit is made and nothing is reported.
    if (slots.empty()) {
        return;
    }
    // The rows are taken before the edit, since showEdit resets the model and its selection;
    // reselect restores them.
    const std::vector<int> rows = selectedRows();
    const EditReport report = edit == core::Edit::Delete ? m_document->deleteSaves(slots)
                                                         : m_document->restoreSaves(slots);
    showEdit();
    reselect(rows);
    showEditReport(report, edit);
}

void ViewerWindow::undo() {
    if (m_document && m_document->canUndo()) {
        m_document->undo();
        showEdit();
    }
}

void ViewerWindow::redo() {
    if (m_document && m_document->canRedo()) {
        m_document->redo();
        showEdit();
    }
}

void ViewerWindow::showExports(const std::vector<core::ExportNote>& notes) {
    // The notice counts only the files written; ExportMessage reports the rest.
    if (const int written = WrittenCount(notes); written > 0) {
        m_notice->setText(Text(core::ExportedText(written)));
    }
    if (const auto text = ExportMessage(notes, cardName().toStdString())) {
        showFailure(Text(*text));
    }
}

void ViewerWindow::exportSaves() {
    const std::vector<int> slots = selectedSaves();
    if (!m_document || slots.empty()) {
        return;
    }
    const std::filesystem::path folder = ToPath(dialogFolder());
    // A single save gets a file dialog with a proposed name; several get a format choice, then a
    // folder.
    if (slots.size() == 1) {
        const auto name = ProposedExportName(*m_document, slots.front());
        // ProposedExportName gives either a refusal, told like any other problem, or a UTF-8 name.
        if (const auto* refusal = std::get_if<core::TakeRefusal>(&name)) {
            tell({core::Describe(*refusal, slots.front())});
            return;
        }
        // The UTF-8 name is converted to a path and joined to the dialog's folder.
        const QString proposed = FromPath(folder / core::PathFromUtf8(std::get<std::string>(name)));
        const ui::EditorDialogs::SaveChoice choice = m_dialogs.saveFileTyped(
            this, Text(ExportFilter()), tr("Export the save"), dialogFolder(), proposed);
        if (choice.path.isEmpty()) {
            return;
        }
        // ExportChoiceFor derives the format and the final path from the chosen name and filter.
        const ExportChoice chosen = ExportChoiceFor(ToPath(choice.path), choice.filter);
        if (!mayReplace(ToPath(choice.path), chosen.path, tr("Export the save"))) {
            return;
        }
        showExports({m_document->exportSaveAs(slots.front(), chosen.format, chosen.path)});
        return;
    }
    QStringList formats;
    for (const std::string& name : ExportFormatNames()) {
        formats << QString::fromStdString(name);
    }
    const auto format = ExportFormatAt(
        m_dialogs.chooseItem(this, tr("Export saves"), tr("The format of their files:"), formats));
    if (!format) {
        return;
    }
    const QString into = m_dialogs.chooseFolder(this, tr("Export saves into"), dialogFolder());
    if (into.isEmpty()) {
        return;
    }
    showExports(m_document->exportSaves(slots, *format, ToPath(into)));
}

void ViewerWindow::readFromReader() {
    if (!changesSettled()) {
        return;
    }
    // open() shows the dialog and returns at once; the rest happens when it signals finished.
    auto* dialog = new ReaderDialog(m_dialogs, m_lastReader, this);
    // The dialog is deleted later, after finishRead has read its outcome and choice.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        finishRead(*dialog);
        dialog->deleteLater();
    });
    dialog->open();
}

void ViewerWindow::finishRead(const ReaderDialog& dialog) {
    // No outcome means the dialog was closed before a run began, so the reader is not remembered.
    if (!dialog.outcome()) {
        return;
    }
    const reader::ReaderChoice choice = dialog.choice();
    // Remembered even after a failure, so the next dialog starts with the same reader.
    m_lastReader = choice;
    // A read dialog's outcome holds the read's result of bytes.
    const auto& read = std::get<reader::Result<std::vector<std::uint8_t>>>(*dialog.outcome());
    if (!read) {
        // A cancelled read leaves the card shown as it was, and needs no words.
        if (!std::holds_alternative<reader::Cancelled>(read.error())) {
            showFailure(Text(FailureText(choice.port, reader::ReadFailedText(read.error()))));
        }
        return;
    }
    // m_readFrom is set before the document, so showCard's title names the reader.
    m_readFrom = reader::DisplayName(choice.kind);
    // The read card has no file: Save goes to Save As, and Reload stays disabled.
    m_document.emplace(CardDocument::unsaved(cardformat::makeCard(read.value())));
    showCard();
    // Set after showCard, because showEdit clears the notice.
    m_notice->setText(Text(reader::ReadDoneText(choice.kind)));
}

void ViewerWindow::writeToReader() {
    if (!m_document) {
        return;
    }
    // A card that cannot be written is refused before any dialog opens.
    if (const auto refusal = reader::RefusalToWrite(m_document->shown())) {
        tell({*refusal});
        return;
    }
    const QString name = m_document->hasFile() ? QFileInfo(path()).fileName() : cardName();
    // The dialog holds its own Card, taken by value, so later edits do not change what is written.
    auto* dialog = new ReaderDialog(m_dialogs, m_lastReader, m_document->card(), name, this);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        finishWrite(*dialog);
        dialog->deleteLater();
    });
    dialog->open();
}

void ViewerWindow::finishWrite(const ReaderDialog& dialog) {
    if (!dialog.outcome()) {
        return;
    }
    const reader::ReaderChoice choice = dialog.choice();
    m_lastReader = choice;
    const auto& outcome = std::get<reader::WriteOutcome>(*dialog.outcome());
    // The user declined to lose saves, so nothing was written.
    if (std::holds_alternative<reader::LossRefused>(outcome)) {
        m_notice->setText(Text(reader::KeptText()));
        return;
    }
    const reader::WriteReport& report = std::get<reader::WriteReport>(outcome);
    // A report with an error is shown together with the port it went to.
    if (report.error) {
        showFailure(Text(FailureText(choice.port, reader::WriteFailedText(report))));
        return;
    }
    m_notice->setText(Text(reader::WrittenText(choice.kind)));
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    // The table's own Copy key is consumed here, so it copies whole rows instead of one cell.
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyRows();
        return true;
    }
    // A viewport resize widens or narrows the comment column; the event is still passed on.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        spreadSpareWidth();
    }
    return QMainWindow::eventFilter(watched, event);
}

void ViewerWindow::copyRows() {
    std::vector<int> picked = selectedRows();
    // With nothing selected, the row the keys are on.
    if (picked.empty() && m_table->currentIndex().isValid()) {
        picked.push_back(m_table->currentIndex().row());
    }
    if (picked.empty()) {
        return;
    }
    // CopyText formats the picked rows of the model as clipboard text.
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(CopyText(m_model->rows(), picked)));
}

void ViewerWindow::showProblems() {
    if (!m_document) {
        return;
    }
    m_dialogs.message(this, Text(ProblemsText(m_document->shown())),
                      windowTitle().remove(QStringLiteral("[*]")));
}

void ViewerWindow::showAbout() {
    // MEMCARD_VERSION is a build-time macro; qVersion gives the Qt version at run time.
    m_dialogs.message(this, Text(core::AboutViewerText(MEMCARD_VERSION, qVersion())),
                      tr("About %1").arg(QString::fromLatin1(kViewerName)));
}

std::unique_ptr<QMimeData> ViewerWindow::dragData() {
    if (!m_document) {
        return nullptr;
    }
    // Made on the first drag and kept for the window's life, so every drag writes into one folder
    // and its files outlive the drag.
    if (!m_dragFolder) {
        m_dragFolder = std::make_unique<QTemporaryDir>();
    }
    std::vector<core::SourcedSave> saves;
    QList<QUrl> files;
    for (const int slot : selectedSaves()) {
        auto taken = m_document->takeSave(slot);
        // Slots that yield no save data are skipped.
        if (!std::holds_alternative<cardformat::SaveData>(taken)) {
            continue;
        }
        const cardformat::SaveData& save = std::get<cardformat::SaveData>(taken);
        // The file takes the save's .mcs file name.
        const auto name = cardformat::saveFileName(save, cardformat::SaveFormat::Mcs);
        const QString file =
            m_dragFolder->filePath(QString::fromStdString(std::get<std::string>(name)));
        const QUrl url = QUrl::fromLocalFile(file);
        // A file is listed only when the folder exists, no earlier save of the drag has the same
        // name, and writing it reported no problem.
        if (m_dragFolder->isValid() && !files.contains(url) &&
            core::Describe(core::WriteSaveFile(save, cardformat::SaveFormat::Mcs, ToPath(file)),
                           save.name())
                .empty()) {
            files << url;
        }
        // The save is packed even when its file could not be written.
        saves.push_back({std::get<cardformat::SaveData>(std::move(taken)), slot});
    }
    if (saves.empty()) {
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(files);
    // The packed saves, and the name of the card they came from, are for another viewer window to
    // import.
    const std::vector<std::uint8_t> packed = PackSaves(saves);
    data->setData(
        QString::fromLatin1(kSavesMimeType),
        QByteArray(reinterpret_cast<const char*>(packed.data()), qsizetype(packed.size())));
    data->setData(QString::fromLatin1(kSourceMimeType), cardName().toUtf8());
    return data;
}

namespace {

std::vector<std::filesystem::path> LocalFiles(const QMimeData* data) {
    std::vector<std::filesystem::path> files;
    for (const QString& file : ui::DroppedFiles(data)) {
        files.push_back(ToPath(file));
    }
    return files;
}

}  // namespace

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // A drag from this window's own table is refused.
    if (event->source() == m_table) {
        return;  // a save dropped where it is would only meet its own name
    }
    // Files are accepted with or without a card; packed saves only with a card open.
    if (!LocalFiles(data).empty() ||
        (m_document && data->hasFormat(QString::fromLatin1(kSavesMimeType)))) {
        event->acceptProposedAction();
    }
}

void ViewerWindow::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (event->source() == m_table) {
        return;
    }
    const std::vector<std::filesystem::path> files = LocalFiles(data);
    if (!m_document) {
        // With no card, only a drop that MeaningOfDrop calls Open is taken, and the first file is
        // opened.
        if (MeaningOfDrop(false, files.size()) == DropMeaning::Open) {
            event->acceptProposedAction();
            openPath(FromPath(files.front()));
        }
        return;
    }
    // With a card open, the drop is accepted before its contents are looked at.
    event->acceptProposedAction();
    if (data->hasFormat(QString::fromLatin1(kSavesMimeType))) {
        const QByteArray bytes = data->data(QString::fromLatin1(kSavesMimeType));
        const auto saves = UnpackSaves(cardformat::ByteView(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        // When the saves unpack, the .mcs files that came with them are not imported as well;
        // otherwise the drop falls through to the files.
        if (saves) {
            const QString source =
                QString::fromUtf8(data->data(QString::fromLatin1(kSourceMimeType)));
            // The source card's name is handed on as a path for the wording of the report.
            const ImportReport report = m_document->importSaves(*saves, ToPath(source));
            showEdit();
            showImport(report);
            return;
        }
    }
    // Files are imported only when MeaningOfDrop calls them an import.
    if (MeaningOfDrop(true, files.size()) == DropMeaning::Import) {
        const ImportReport report = m_document->importFiles(files);
        showEdit();
        showImport(report);
    }
}

}  // namespace viewer
