#include "qt/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <filesystem>

#include "core/describe.h"
#include "core/open_card.h"
#include "core/save_card.h"
#include "qt/card_table_model.h"
#include "ui/dropped_file.h"
#include "ui/pictures.h"
#include "viewer/file_filters.h"

namespace viewer {

namespace {

// Twice the console's 16 pixels: each of its pixels a square of 2x2.
constexpr int kIconSide = 32;
// A comment can run to 255 characters: beyond this many, its tool tip shows the rest.
constexpr int kCommentCharacters = 40;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A path as the file system takes it: the name's bytes on POSIX systems, UTF-16 on Windows.
std::filesystem::path ToPath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

ViewerWindow::ViewerWindow(ui::DialogService& dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_model(new CardTableModel(this)),
      m_table(new QTableView(this)),
      m_freeBlocks(new QLabel(this)),
      m_health(new QPushButton(this)) {
    setObjectName(QStringLiteral("cardview"));
    setWindowTitle(QString::fromLatin1(kViewerName));
    setWindowIcon(ui::IconPicture(QStringLiteral("cardview")));
    setAcceptDrops(true);

    m_table->setObjectName(QStringLiteral("slotTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setIconSize(QSize(kIconSide, kIconSide));
    m_table->setTabKeyNavigation(false);  // Tab leaves the table for the status line
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kIconSide + 6);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setCentralWidget(m_table);
    // The table's own Copy key copies the cell the keys are on; it gets the key whenever the
    // window's shortcut cannot take it (under Wayland, before the window is known to be active).
    m_table->installEventFilter(this);

    m_freeBlocks->setObjectName(QStringLiteral("freeBlocks"));
    m_health->setObjectName(QStringLiteral("health"));
    m_health->setFlat(true);
    m_health->setToolTip(tr("Show the card's problems (Ctrl+I)"));
    m_health->setEnabled(false);
    statusBar()->addWidget(m_freeBlocks);
    statusBar()->addWidget(m_health);
    statusBar()->setSizeGripEnabled(true);
    connect(m_health, &QPushButton::clicked, this, &ViewerWindow::showProblems);

    buildMenus();
    m_table->setFocus();
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open..."), this, &ViewerWindow::openFile);
    open->setObjectName(QStringLiteral("actionOpen"));
    open->setShortcut(QKeySequence::Open);
    m_reload = file->addAction(tr("&Reload"), this, &ViewerWindow::reload);
    m_reload->setObjectName(QStringLiteral("actionReload"));
    m_reload->setShortcut(QKeySequence(Qt::Key_F5));
    m_saveAs = file->addAction(tr("Save &As..."), this, &ViewerWindow::saveAs);
    m_saveAs->setObjectName(QStringLiteral("actionSaveAs"));
    // Spelled out: not every platform's standard Save As has a key.
    m_saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* selectAll = edit->addAction(tr("Select &All"), m_table, &QTableView::selectAll);
    selectAll->setObjectName(QStringLiteral("actionSelectAll"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    QAction* copy = edit->addAction(tr("&Copy"), this, &ViewerWindow::copyRows);
    copy->setObjectName(QStringLiteral("actionCopy"));
    copy->setShortcut(QKeySequence::Copy);

    QMenu* card = menuBar()->addMenu(tr("&Card"));
    QAction* problems = card->addAction(tr("&Problems..."), this, &ViewerWindow::showProblems);
    problems->setObjectName(QStringLiteral("actionProblems"));
    problems->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));

    m_reload->setEnabled(false);
    m_saveAs->setEnabled(false);
}

std::optional<QString> ViewerWindow::load(const QString& path) {
    std::vector<std::uint8_t> buffer;
    core::OpenedCard opened = core::OpenCardFile(ToPath(path), buffer);
    std::string reason;
    if (const auto* notRead = std::get_if<core::ReadResult>(&opened)) {
        reason = core::Describe(*notRead);
    } else if (const auto* unrecognised = std::get_if<cardformat::Unrecognised>(&opened)) {
        reason = core::Describe(*unrecognised);
    } else {
        m_card = std::move(std::get<cardformat::CardFile>(opened));
        m_path = QFileInfo(path).absoluteFilePath();
        showCard();
        return std::nullopt;
    }
    return Shown(path) + QLatin1Char('\n') + QString::fromStdString(reason);
}

bool ViewerWindow::openPath(const QString& path) {
    const std::optional<QString> failure = load(path);
    if (failure) {
        showFailure(*failure);
    }
    return !failure;
}

void ViewerWindow::showFailure(const QString& text) {
    m_dialogs.message(this, text, QString::fromLatin1(kViewerName));
}

void ViewerWindow::showCard() {
    const cardformat::CardFile& file = *m_card;
    m_model->setCard(file);
    setWindowTitle(QString::fromStdString(
        WindowTitle(QFileInfo(m_path).fileName().toStdString(), file.located.container)));
    m_freeBlocks->setText(Text(core::FreeBlocksText(file.card.model.freeBlocks)));
    m_health->setText(Text(core::HealthText(core::ProblemsOf(file).size())));
    m_health->setEnabled(true);
    m_reload->setEnabled(true);
    m_saveAs->setEnabled(true);

    // Before the window is first shown, the columns take widths worked out from their texts'
    // lengths: measuring the texts themselves would load the fonts of every script on the card
    // before the window could show. They are measured once it shows.
    if (isVisible()) {
        fitColumns();
    } else {
        estimateColumns();
        m_columnsEstimated = true;
    }
    // The keys move from the first row; nothing is selected until the user says so.
    m_table->selectionModel()->setCurrentIndex(m_model->index(0, int(Column::Title)),
                                               QItemSelectionModel::NoUpdate);
    if (!m_fitted) {
        fitToCard();
    }
}

void ViewerWindow::fitColumns() {
    m_table->resizeColumnsToContents();
    // A title's last characters may come from a fallback font measured a little short.
    const int average = m_table->fontMetrics().averageCharWidth();
    const int title = int(Column::Title);
    m_table->setColumnWidth(title, m_table->columnWidth(title) + average);
    const int comment = int(Column::Comment);
    m_table->setColumnWidth(comment,
                            std::min(m_table->columnWidth(comment), average * kCommentCharacters));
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
        return std::min(units, 12 * maxCharacters) * average / 10;
    };
    for (int column = 0; column < kColumnCount; ++column) {
        const int limit = column == int(Column::Comment) ? kCommentCharacters : 256;
        int width = estimate(m_model->headerData(column, Qt::Horizontal).toString(), limit);
        for (const SlotRow& row : m_model->rows()) {
            width = std::max(
                width, estimate(QString::fromStdString(row.text[std::size_t(column)]), limit));
        }
        m_table->setColumnWidth(column, width + margin);
    }
    m_table->setColumnWidth(int(Column::Icon), kIconSide + margin);
}

// The first card sizes the window to show all its rows and columns, as far as the screen allows.
void ViewerWindow::fitToCard() {
    m_fitted = true;
    const int width = m_table->verticalHeader()->sizeHint().width() +
                      m_table->horizontalHeader()->length() + 2 * m_table->frameWidth();
    int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth() +
                 m_model->rowCount() * m_table->verticalHeader()->defaultSectionSize();
    height += menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    QSize size(width + m_table->verticalScrollBar()->sizeHint().width(), height);
    if (const QScreen* screen = this->screen()) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    resize(size);
}

void ViewerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    followScreen();
    if (m_columnsEstimated) {
        m_columnsEstimated = false;
        QTimer::singleShot(0, this, &ViewerWindow::fitColumns);
    }
}

// The icons are enlarged for the pixels of the screen the window is on.
void ViewerWindow::followScreen() {
    m_model->setIconSize(kIconSide, devicePixelRatioF());
    if (!m_followsScreen && windowHandle() != nullptr) {
        m_followsScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this,
                [this] { m_model->setIconSize(kIconSide, devicePixelRatioF()); });
    }
}

QString ViewerWindow::dialogFolder() const {
    return m_path.isEmpty() ? QDir::homePath() : QFileInfo(m_path).absolutePath();
}

void ViewerWindow::openFile() {
    const QString chosen =
        m_dialogs.openFile(this, Text(OpenFilter()), tr("Open a memory card"), dialogFolder());
    if (!chosen.isEmpty()) {
        openPath(chosen);
    }
}

void ViewerWindow::reload() {
    if (!m_path.isEmpty()) {
        openPath(m_path);
    }
}

void ViewerWindow::saveAs() {
    if (!m_card) {
        return;
    }
    // The dialog asks before it accepts the name of a file that exists, the open one included.
    const QString target = m_dialogs.saveFile(this, Text(SaveFilter()), tr("Save the card as"),
                                              dialogFolder(), m_path);
    if (target.isEmpty()) {
        return;
    }
    const std::string failure = core::Describe(core::SaveCardAs(*m_card, ToPath(target)));
    if (!failure.empty()) {
        showFailure(Shown(target) + QLatin1Char('\n') + QString::fromStdString(failure));
    }
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyRows();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ViewerWindow::copyRows() {
    std::vector<int> picked;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        picked.push_back(row.row());
    }
    // With nothing selected, the row the keys are on.
    if (picked.empty() && m_table->currentIndex().isValid()) {
        picked.push_back(m_table->currentIndex().row());
    }
    if (picked.empty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(CopyText(m_model->rows(), picked)));
}

void ViewerWindow::showProblems() {
    if (!m_card) {
        return;
    }
    QStringList lines;
    for (const core::ReportedProblem& problem : core::ProblemsOf(*m_card)) {
        const QString text = QString::fromStdString(problem.text);
        lines.append(problem.slot ? tr("slot %1: %2").arg(*problem.slot).arg(text) : text);
    }
    if (lines.isEmpty()) {
        lines.append(Text(core::HealthText(0)));
    }
    m_dialogs.message(this, lines.join(QLatin1Char('\n')), windowTitle());
}

void ViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!ui::DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ViewerWindow::dropEvent(QDropEvent* event) {
    const QString path = ui::DroppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openPath(path);
    }
}

}  // namespace viewer
