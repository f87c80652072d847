// The card viewer's window under the offscreen platform, driven by its keys, its dialogs answered
// through the seam.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "cardformat/card_file.h"
#include "cardformat/mcs_file.h"
#include "cardformat/save_file.h"
#include "core/describe.h"
#include "core/save_card.h"
#include "drop_file.h"
#include "qt/card_table_model.h"
#include "qt/reader_dialog.h"
#include "qt/viewer_window.h"
#include "qt_test_main.h"
#include "reader/outcome_text.h"
#include "sim_server.h"
#include "test_card.h"
#include "test_save.h"
#include "test_support.h"
#include "viewer/card_rows.h"

namespace {

// A sample that is a bare save file without an extension. It is imported and dropped below, where
// it must land on the card as one save named after itself.
constexpr const char* kRawSave = "BASLUS-00958GS2-7";
using testsupport::Bytes;
using viewer::Column;
using viewer::ViewerWindow;
namespace fs = std::filesystem;

// Answers every dialog the window would open without showing one. Each override returns the answer
// field the test preset and records what the window passed or said, so a test sets answers before
// acting and checks the recorded lists after. The defaults read as a cancelled dialog: empty
// paths, index -1, Cancel and no.
class ScriptedDialogs final : public ui::EditorDialogs {
  public:
    QString openAnswer;
    QString saveAnswer;
    // The entry index that saveFileTyped returns with saveAnswer. Its meaning depends on the list
    // offered: in Save As, 2 picks .gme and 5 picks .vmp; in an export, 0 picks .mcs, 5 picks .pda
    // and 7 picks raw.
    int saveFilter = -1;
    QStringList filesAnswer;
    QString folderAnswer;
    // The position picked from the offered list, e.g. 6 for the .psv entry when several saves are
    // exported.
    int itemAnswer = -1;
    // An unexpected question therefore leaves the card as it is.
    Unsaved unsavedAnswer = Unsaved::Cancel;
    bool yesAnswer = false;
    QStringList openFilters;
    QStringList saveDefaults;
    QStringList saveFilters;
    QStringList messages;  // "title|text"
    // Questions from askUnsaved and askYesNo go into one list in the order asked, so a test sees
    // how many were asked whatever their kind.
    QStringList questions;
    QStringList items;

    // Both file-open calls record their filter in the same list, so openFilters.last() is the
    // filter of the latest open of either kind.
    QString openFile(QWidget*, const QString& filter, const QString&, const QString&) override {
        openFilters.append(filter);
        return openAnswer;
    }
    // Records only the proposed file name; the filter, caption and folder are ignored.
    QString saveFile(QWidget*, const QString&, const QString&, const QString&,
                     const QString& defaultFilename) override {
        saveDefaults.append(defaultFilename);
        return saveAnswer;
    }
    // Records each message instead of showing it. For the error messages the tests check, the
    // title is the viewer's name.
    void message(QWidget*, const QString& text, const QString& title) override {
        messages.append(title + QLatin1Char('|') + text);
    }
    // Unlike saveFile, this records the filter list too. It returns the preset entry index with
    // the path, and the window uses that index when the typed name names no format.
    SaveChoice saveFileTyped(QWidget*, const QString& filter, const QString&, const QString&,
                             const QString& defaultFilename) override {
        saveFilters.append(filter);
        saveDefaults.append(defaultFilename);
        return {saveAnswer, saveFilter};
    }
    QStringList openFiles(QWidget*, const QString& filter, const QString&,
                          const QString&) override {
        openFilters.append(filter);
        return filesAnswer;
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return folderAnswer; }
    // Keeps the list offered, replacing any earlier one, and returns the preset index without
    // checking it against the list.
    int chooseItem(QWidget*, const QString&, const QString&, const QStringList& offered) override {
        items = offered;
        return itemAnswer;
    }
    Unsaved askUnsaved(QWidget*, const QString& text, const QString&) override {
        questions.append(text);
        return unsavedAnswer;
    }
    bool askYesNo(QWidget*, const QString& text, const QString&) override {
        questions.append(text);
        return yesAnswer;
    }
};

// The full path of a file in the samples folder. Tests only read these files; edits go to copies
// made with CopyOf.
QString Sample(const char* name) {
    return QString::fromStdString((testsupport::SamplesDir() / name).string());
}

Bytes Read(const QString& path) {
    return testsupport::ReadFile(fs::path(path.toStdString()));
}

// Parses a file by the extension of its own name. Anything that is not a card aborts the run,
// since callers go on to compare its contents.
cardformat::CardFile CardIn(const QString& path) {
    auto read =
        cardformat::ReadCardFile(Read(path), QFileInfo(path).suffix().prepend('.').toStdString());
    if (!std::holds_alternative<cardformat::CardFile>(read)) {
        qFatal("%s is no card", qPrintable(path));
    }
    return std::get<cardformat::CardFile>(std::move(read));
}

// The text of a row's title column, as the window's model gives it for display.
QString TitleOf(ViewerWindow& window, int row) {
    const auto& model = window.model();
    return model.data(model.index(row, int(Column::Title))).toString();
}

// Lists every entry of a folder, hidden ones included, without . and ... Tests compare listings to
// show that an action left no unexpected file behind, a temporary one included.
QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A writable copy of a sample in `dir`.
QString CopyOf(const QTemporaryDir& dir, const char* sample, const QString& as) {
    // The copy is named `as` inside the temporary folder, so writes go there and the samples stay
    // as they are.
    const QString path = dir.filePath(as);
    testsupport::WriteFile(fs::path(path.toStdString()), Read(Sample(sample)));
    return path;
}

QString StateOf(ViewerWindow& window, int row) {
    const auto& model = window.model();
    return model.data(model.index(row, int(Column::State))).toString();
}

void SelectRows(ViewerWindow& window, const QList<int>& rows) {
    // The table is found by its object name. Clearing first makes the selection exactly the rows
    // given, whatever was selected before.
    auto* table = window.findChild<QTableView*>("slotTable");
    table->clearSelection();
    for (const int row : rows) {
        // Selecting index (row, 0) with the Rows flag marks the whole row. The current index is
        // not moved.
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Actions are looked up by object name, and a name the window lacks gives null.
QAction* Action(ViewerWindow& window, const char* name) {
    return window.findChild<QAction*>(name);
}

// The window's status notice, where finished actions such as Save, Delete, Import and Export
// report themselves.
QString Notice(ViewerWindow& window) {
    return window.findChild<QLabel*>("notice")->text();
}

QString McsFile(const QString& folder, const cardformat::SaveData& save) {
    // The file is named after the save with .mcs appended and holds what writeSaveFile produces
    // for the MCS format. Its result is dereferenced, so it must produce one.
    const QString path = QDir(folder).filePath(QString::fromStdString(save.name()) + ".mcs");
    testsupport::WriteFile(fs::path(path.toStdString()),
                           *cardformat::writeSaveFile(save, cardformat::SaveFormat::Mcs));
    return path;
}

// The title as the window system shows it: "[*]" is an asterisk while there are unsaved changes.
QString Title(const ViewerWindow& window) {
    // While the window is modified, "card.mcd[*] - ..." reads "card.mcd* - ..."; otherwise the
    // placeholder is dropped, giving "card.mcd - ...".
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"),
                         window.isWindowModified() ? QStringLiteral("*") : QString());
}

// Keys go to the window as a person's would: the window shown and active.
void Show(ViewerWindow& window) {
    // For the window's shortcuts to receive key presses, the window must be active as well as
    // shown. A window that never becomes active aborts the run, so later key checks cannot fail
    // for another reason.
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) {
        qFatal("the window did not become active");
    }
}

// A DexDrive on a pseudo-terminal with `card` in it; its replies come `delay` after each command.
std::unique_ptr<readersim::SimServer> ServeDexDrive(
    const Bytes& card, std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
    // The simulated reader serves `card` over a pseudo-terminal, whose port name the tests then
    // type into the reader dialog. A failure to start aborts the run with the server's error text.
    readersim::SimSetup setup;
    setup.reader = readersim::SimReader::DexDrive;
    setup.card = card;
    setup.replyDelay = delay;
    std::string error;
    auto server = readersim::SimServer::Start(std::move(setup), readersim::Transport::Pty, error);
    if (!server) {
        qFatal("no simulated reader: %s", error.c_str());
    }
    return server;
}

// The reader dialog of `action`, with a DexDrive chosen on `port`.
QPointer<viewer::ReaderDialog> ChooseDexDrive(ViewerWindow& window, const char* action,
                                              const std::string& port) {
    // The action opens the dialog as a child of the window, found by name. If the window declines
    // first, e.g. after Cancel to the unsaved-changes question, no dialog appears and null is
    // returned.
    Action(window, action)->trigger();
    QPointer<viewer::ReaderDialog> dialog = window.findChild<viewer::ReaderDialog*>("readerDialog");
    if (dialog) {
        auto* kind = dialog->findChild<QComboBox*>("readerKind");
        // The reader kind is chosen by its item data, the kind's number, so the test depends
        // neither on the entry's label nor on its position.
        kind->setCurrentIndex(kind->findData(int(reader::ReaderKind::DexDrive)));
        // The port combo box is editable, and its text is the port the run will use.
        dialog->findChild<QComboBox*>("readerPort")->setEditText(QString::fromStdString(port));
    }
    return dialog;
}

// Starts the dialog's run; true once it has ended and the dialog is gone.
bool RunToTheEnd(const QPointer<viewer::ReaderDialog>& dialog) {
    // Waits up to 30 seconds. The QPointer goes null once the dialog object is destroyed, which is
    // how the end of a run shows.
    QTest::mouseClick(dialog->findChild<QPushButton*>("readerStart"), Qt::LeftButton);
    return QTest::qWaitFor([&] { return dialog.isNull(); }, 30000);
}

}  // namespace

class ViewerWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // A freshly built window shows only the program's name and carries icons at 32 and 64 pixels.
    void showsACardWithItsNameContainerAndHealth() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QCOMPARE(Title(window), QString::fromLatin1(viewer::kViewerName));
        QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>({{32, 32}, {64, 64}}));
        // load must give a false value for a card that reads cleanly, whereas openPath returns
        // true on success.
        QVERIFY(!window.load(Sample("castlevania-symphony-of-the-night.1782.gme")));
        // After loading, the title shows the file name followed by the name of the container it
        // was read as.
        QCOMPARE(Title(window),
                 QStringLiteral("castlevania-symphony-of-the-night.1782.gme - DexDrive"));
        QCOMPARE(window.model().rowCount(), 15);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("CASTLEVANIA-1 ALUCARD 200%"));
        // The free-block count and the health button are read from the window's status widgets by
        // object name.
        QCOMPARE(window.findChild<QLabel*>("freeBlocks")->text(), QStringLiteral("13 free blocks"));
        QCOMPARE(window.findChild<QPushButton*>("health")->text(), QStringLiteral("No problems"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void copiesTheSelectedRowsAsTabSeparatedText() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(!window.load(Sample("castlevania-symphony-of-the-night.1782.gme")));
        Show(window);
        auto* table = window.findChild<QTableView*>("slotTable");
        // The clipboard is cleared first, so the comparison cannot pass on text left by an earlier
        // test.
        QGuiApplication::clipboard()->clear();

        // Nothing selected: the row the keys are on.
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());
        // The current index is set and the selection this made is cleared, leaving a row under the
        // keys but nothing selected.
        table->setCurrentIndex(table->model()->index(1, 1));
        table->selectionModel()->clearSelection();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        // The copy is a header line of column titles followed by one line per row, tab-separated,
        // each ending in a newline. An empty comment still takes its field.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Title\tProduct code\tRegion\tIdentifier\tBlocks\tState\tComment\t"
                                "File name\n"
                                "CASTLEVANIA-2 RICHTER 195%\tSLUS-00067\tNorth America\tDRAX01\t1\t"
                                "in use\t\tBASLUS-00067DRAX01\n"));

        // Ctrl+A selects all 15 rows.
        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 16);  // the titles, then the 15 slots
        for (const QString& line : lines) {
            // Each line has one field fewer than the model has columns, hence kColumnCount - 2
            // tabs. With nine columns, for example, the header's eight fields take seven tabs.
            QCOMPARE(line.count(QLatin1Char('\t')), viewer::kColumnCount - 2);
        }
        QVERIFY2(lines[0].startsWith(QStringLiteral("Title\t")), qPrintable(lines[0]));
        // Slot 1's save, whose file name differs from the one in the single-row copy above, which
        // came from row 1.
        QVERIFY2(lines[1].endsWith(QStringLiteral("\tBASLUS-00067DRAX00")), qPrintable(lines[1]));
        // The last line is slot 15, which is free in this sample.
        QVERIFY2(lines[15].contains(QStringLiteral("\tfree\t")), qPrintable(lines[15]));
    }

    // Under Wayland a window may get its keys before the compositor's word that it is active,
    // as when the keyboard comes back to it: the window's shortcuts do not fire yet, and Copy
    // reaches the table itself, which must copy the rows too, not the cell the keys are on.
    void copiesTheRowsWhenTheKeyReachesTheTableOfAnInactiveWindow() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(!window.load(Sample("castlevania-symphony-of-the-night.1782.gme")));
        Show(window);
        // A second top-level window takes activation, so the viewer's window is no longer active
        // when the key arrives.
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        auto* table = window.findChild<QTableView*>("slotTable");
        table->selectAll();
        QGuiApplication::clipboard()->clear();

        // The key goes straight to the table. With all rows selected, the copy must hold every one
        // of them.
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines =
            QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 16);
        QVERIFY2(lines[2].startsWith(QStringLiteral("CASTLEVANIA-2 RICHTER 195%\t")),
                 qPrintable(lines[2]));
    }

    void opensWithTheKeyListingEveryCardFileFirst() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        Show(window);
        dialogs.openAnswer = Sample("m1.mcd");
        // Ctrl+O asks for one file, and the filter list must begin with the entry that matches
        // every card extension.
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.openFilters.size(), 1);
        QVERIFY(dialogs.openFilters[0].startsWith(QStringLiteral("All card files (*.mcd;")));
        // The title names the file and the container it was read as.
        QCOMPARE(Title(window), QStringLiteral("m1.mcd - bleem! / raw card image"));
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));

        // A cancelled dialog changes nothing.
        dialogs.openAnswer.clear();
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Title(window), QStringLiteral("m1.mcd - bleem! / raw card image"));
    }

    void opensADroppedFile() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        // DropFile delivers a drop of one file onto the window, and the card in that file is then
        // shown.
        QVERIFY(testsupport::DropFile(window, Sample("street-fighter-ex2-plus.17782.mcr")));
        QCOMPARE(TitleOf(window, 0), QStringLiteral("STREETFIGHTEREX2PLUS SYSTEM DATA"));
    }

    // Whatever is wrong with a file, the message names it and says why, the card shown before
    // stays, and nothing is written.
    void reportsAFileThatIsNoCardAndKeepsTheCardShown_data() {
        // Each row names a file in a temporary folder and the start of the reason the message must
        // give on the line after the path.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a card") << "notes.mcd"
                                    << "not a card file (";
        QTest::newRow("empty") << "empty.gme"
                               << "not read: the file is empty";
        // missing.mcd is never created, so reading it fails. Only the start of the reason is
        // matched.
        QTest::newRow("missing") << "missing.mcd"
                                 << "not read: ";
        QTest::newRow("a folder") << "folder.mcd"
                                  << "not read: not a plain file";
        QTest::newRow("too large") << "huge.mcd"
                                   << "not read: larger than any card file";
    }

    void reportsAFileThatIsNoCardAndKeepsTheCardShown() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // All the non-card files are made for every row, but only the one the row names is opened.
        testsupport::WriteFile(fs::path(dir.filePath("notes.mcd").toStdString()), Bytes(500, 'x'));
        testsupport::WriteFile(fs::path(dir.filePath("empty.gme").toStdString()), {});
        QVERIFY(QDir(dir.path()).mkdir("folder.mcd"));
        QFile huge(dir.filePath("huge.mcd"));
        // resize sets the empty file to 65 × 1024 × 1024 = 68,157,440 bytes without writing them.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(65 * 1024 * 1024));  // sparse
        huge.close();
        // The listing is taken before anything is opened and compared at the end, to show that
        // nothing was written, renamed or removed.
        const QStringList before = Listing(dir.path());

        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        // openPath returns true on success. This card must survive the failed open that follows.
        QVERIFY(window.openPath(Sample("m1.mcd")));
        const QString title = Title(window);
        const QString path = dir.filePath(name);
        // The failed open returns false and shows exactly one message: the viewer's name as title,
        // then the path with native separators, a newline and the reason.
        QVERIFY(!window.openPath(path));
        QCOMPARE(dialogs.messages.size(), 1);
        const QString expected = QString::fromLatin1(viewer::kViewerName) + QLatin1Char('|') +
                                 QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
        QVERIFY2(dialogs.messages[0].startsWith(expected), qPrintable(dialogs.messages[0]));
        QCOMPARE(Title(window), title);
        QCOMPARE(window.model().rowCount(), 15);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));
        QCOMPARE(Listing(dir.path()), before);
    }

    void reloadsTheFileAsItIsNow() {
        QTemporaryDir dir;
        const QString path = dir.filePath("card.mcd");
        // The file starts as a blank card, with all 15 blocks free.
        testsupport::WriteFile(fs::path(path.toStdString()), Read(Sample("blank.mcd")));
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        QCOMPARE(window.findChild<QLabel*>("freeBlocks")->text(), QStringLiteral("15 free blocks"));

        // The file is replaced behind the window's back, and F5 must show the new contents rather
        // than the card read before.
        testsupport::WriteFile(fs::path(path.toStdString()), Read(Sample("m1.mcd")));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));

        // A file that is no longer a card: the message, and the card stays.
        testsupport::WriteFile(fs::path(path.toStdString()), Bytes(10, 0));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));
        // The file still holds the 10 bytes written, so the failed reload did not write the old
        // card back.
        QCOMPARE(Read(path), Bytes(10, 0));
    }

    // Each format the suite writes, from a DexDrive card with comments, a .vmp and a bare image.
    void savesInEveryFormat_data() {
        // Each source is crossed with each row of kFormats, giving one data row per pair, named
        // source to extension.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("extension");
        for (const char* source : {"gran-turismo.26537-output.gme", "suikoden-2.psp-signature.vmp",
                                   "MemoryCard2-1.mcd"}) {
            for (const cardformat::FormatRow& row : cardformat::kFormats) {
                const QString extension =
                    QString::fromLatin1(row.extension.data(), qsizetype(row.extension.size()));
                QTest::addRow("%s to %s", source, qPrintable(extension))
                    << QString::fromLatin1(source) << extension;
            }
        }
    }

    void savesInEveryFormat() {
        QFETCH(QString, source);
        QFETCH(QString, extension);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(Sample(source.toLatin1().constData())));
        Show(window);
        // The extension is written in capitals, e.g. "SAVED.GME", so the format must still be
        // found from an upper-case name.
        const QString target = dir.filePath(QStringLiteral("SAVED") + extension.toUpper());
        const QString opened = window.path();
        dialogs.saveAnswer = target;
        // Ctrl+Shift+S is Save As. The dialog must propose exactly the path of the file opened.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.saveDefaults, QStringList{opened});
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        // The window shows the file written from then on.
        QCOMPARE(window.path(), QFileInfo(target).absoluteFilePath());
        QCOMPARE(window.findChild<QLabel*>("notice")->text(),
                 QStringLiteral("Saved as ") + QFileInfo(target).fileName());

        // Both files are parsed again from disk, so the comparison covers the written bytes and
        // not the window's copy.
        const cardformat::CardFile original = CardIn(opened);
        const cardformat::CardFile saved = CardIn(target);
        // The format is found from the target's name alone, and the saved file must read as that
        // format's container.
        const cardformat::FormatRow* format = core::FormatNamedBy(target.toStdString());
        QVERIFY(format != nullptr);
        QCOMPARE(saved.located.container, format->container);
        // The card image and its directory model survive every conversion unchanged, and the
        // written file reads with no problems.
        QVERIFY(saved.card.image == original.card.image);
        QVERIFY(saved.card.model == original.card.model);
        QVERIFY(saved.problems.empty());
        if (format->container == cardformat::Container::DexDrive) {
            // The comments of a DexDrive card stay; another card's file has none.
            QVERIFY(saved.card.dexComments ==
                    (original.located.container == cardformat::Container::DexDrive
                         ? original.card.dexComments
                         : std::vector<std::uint8_t>(saved.card.dexComments.size(), 0)));
        }
        if (format->container == cardformat::Container::Vmp) {
            // A written .vmp must carry a valid signature and keep the seed of its source.
            QCOMPARE(saved.signature, cardformat::VmpSignatureStatus::Valid);
            QVERIFY(saved.vmpSeed == original.vmpSeed);
        }
        // Only the target is left in the folder, so no temporary file stays behind after writing.
        QCOMPARE(Listing(dir.path()), QStringList{QFileInfo(target).fileName()});
    }

    // A typed name whose extension names no format takes the chosen entry's, after the dialog
    // asked about the name as typed: a file that has the name written is not replaced unasked.
    void asksBeforeReplacingAFileTheDialogDidNotAskOf_data() {
        // Each row tells whether an export or a Save As runs, which name is typed, and which name
        // is actually written once the chosen entry's extension is added.
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addRow("save as") << false << "copy.txt"
                                 << "copy.txt.vmp";
        QTest::addRow("export") << true << "save.txt"
                                << "save.txt.mcs";
    }

    void asksBeforeReplacingAFileTheDialogDidNotAskOf() {
        QFETCH(bool, exporting);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QTemporaryDir dir;
        // The card is a copy so that a save can rewrite it. The target is created first with four
        // known bytes, to show whether it was replaced.
        const QString path = CopyOf(dir, "m1.mcd", "card.mcd");
        const QString target = dir.filePath(written);
        const Bytes kept{'k', 'e', 'p', 't'};
        testsupport::WriteFile(fs::path(target.toStdString()), kept);
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        // Row 1, slot 2, is selected so that an export has a save to write.
        SelectRows(window, {1});
        dialogs.saveAnswer = dir.filePath(typed);
        dialogs.saveFilter = exporting ? 0 : 5;  // MCS save; PSP or Vita card (.vmp)
        const auto act = [&] { exporting ? window.exportSaves() : window.saveAs(); };
        // In the first round the question is answered no.
        act();
        // Exactly one question is asked, naming the file by its final name. The file keeps its
        // bytes, the window keeps its path and no notice appears.
        QCOMPARE(
            dialogs.questions,
            QStringList{written + QStringLiteral(" already exists.\nDo you want to replace it?")});
        QVERIFY(Read(target) == kept);
        QCOMPARE(window.path(), path);
        QCOMPARE(Notice(window), QString());

        // In the second round, answered yes, one more question is asked, no message appears, and
        // the file is replaced by what was asked for.
        dialogs.yesAnswer = true;
        act();
        QCOMPARE(dialogs.questions.size(), 2);
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        if (exporting) {
            // The export must read back as an MCS save when read under the name written.
            const auto read = cardformat::readSaveFile(Read(target), written.toStdString());
            QVERIFY(std::holds_alternative<cardformat::SaveFileRead>(read));
            QCOMPARE(std::get<cardformat::SaveFileRead>(read).format, cardformat::SaveFormat::Mcs);
        } else {
            QCOMPARE(CardIn(target).located.container, cardformat::Container::Vmp);
            // Save As also moves the window to the new file.
            QCOMPARE(window.path(), QFileInfo(target).absoluteFilePath());
        }
    }

    void saysWhyACardWasNotSaved() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(Sample("m1.mcd")));

        // An empty answer cancels, giving no message and no file.
        dialogs.saveAnswer.clear();  // cancelled
        window.saveAs();
        // A .txt name with no entry chosen (saveFilter is still -1) names no format, so the save
        // is refused with DescribeNoFormatNamed's text after the path.
        dialogs.saveAnswer = dir.filePath("card.txt");
        window.saveAs();
        QCOMPARE(dialogs.messages,
                 QStringList{QString::fromLatin1(viewer::kViewerName) + '|' +
                             QDir::toNativeSeparators(dialogs.saveAnswer) + '\n' +
                             QString::fromStdString(core::DescribeNoFormatNamed())});
        // Neither attempt leaves a file in the folder.
        QVERIFY(Listing(dir.path()).isEmpty());
    }

    void listsTheProblemsOnAClickOrAKey() {
        // A generated card with one save in slot 2, then one bit of slot 5's directory frame
        // flipped so its checksum no longer matches.
        testsupport::TestCard image;
        image.addSave({2}, "BASLUS-00001", {'A'});
        image.directoryFrame(5)[0x20] ^= 0x01;
        QTemporaryDir dir;
        const QString path = dir.filePath("damaged.mcd");
        testsupport::WriteFile(fs::path(path.toStdString()), image.bytes());

        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        auto* health = window.findChild<QPushButton*>("health");
        // The one damaged directory frame counts as one problem.
        QCOMPARE(health->text(), QStringLiteral("1 problem"));
        // The expected message has the window's title as its title, then the slot and
        // core::Describe's wording of a directory checksum problem in slot 5.
        const QString expected = Title(window) + QStringLiteral("|slot 5: ") +
                                 QString::fromStdString(core::Describe(cardformat::Problem{
                                     cardformat::ProblemKind::DirectoryChecksum, 5}));
        QTest::mouseClick(health, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.messages, QStringList({expected, expected}));
    }

    // Started as a desktop menu starts it: room for a card, and a word of what to do.
    void startsWithoutACardAtACardsSizeWithAHint() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        Show(window);
        // The hint label stands where the card would be and names the key that opens a card.
        auto* hint = window.findChild<QLabel*>("hint");
        QVERIFY(hint->isVisible());
        QVERIFY2(hint->text().contains("Ctrl+O"), qPrintable(hint->text()));
        // With no card the window still starts at least 600 by 400.
        QVERIFY2(window.width() >= 600 && window.height() >= 400,
                 qPrintable(QStringLiteral("%1x%2").arg(window.width()).arg(window.height())));
        // Each listed action needs a card and is disabled until one is open.
        for (const char* action : {"actionSave", "actionImport", "actionExport", "actionDelete",
                                   "actionRestore", "actionUndo", "actionRedo"}) {
            QVERIFY2(!Action(window, action)->isEnabled(), action);
        }
        QVERIFY(window.openPath(Sample("m1.mcd")));
        // The hint hides once a card is open.
        QVERIFY(!hint->isVisible());
    }

    // Delete, undo, redo and save, with the asterisk in the title while the card differs from
    // its file.
    void deletesUndoesRedoesAndSavesWithTheKeys() {
        QTemporaryDir dir;
        // Edits go to a copy, and its bytes are kept to show that nothing is written before Save.
        const QString path = CopyOf(dir, "m1.mcd", "card.mcd");
        const Bytes read = Read(path);
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        SelectRows(window, {1, 6});  // slot 2, and a later block of slot 6's save
        // Delete acts on both selected rows. A selected later block stands for its whole save, so
        // slot 6, row 5, shows deleted too.
        QTest::keyClick(&window, Qt::Key_Delete);
        QCOMPARE(StateOf(window, 1), QStringLiteral("deleted"));
        QCOMPARE(StateOf(window, 5), QStringLiteral("deleted"));
        // The asterisk shows that the card now differs from its file.
        QCOMPARE(Title(window), QStringLiteral("card.mcd* - bleem! / raw card image"));
        // The undo entry names the edit with a count, and the notice repeats the same words.
        QCOMPARE(Action(window, "actionUndo")->text(), QStringLiteral("&Undo Delete 2 saves"));
        QCOMPARE(Notice(window), QStringLiteral("Delete 2 saves"));
        // Restore is enabled and Delete disabled, since every selected save is now deleted.
        QVERIFY(Action(window, "actionRestore")->isEnabled());
        QVERIFY(!Action(window, "actionDelete")->isEnabled());

        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        // Undo brings the card back to the file's state, so the asterisk goes too.
        QCOMPARE(StateOf(window, 1), QStringLiteral("in use"));
        QCOMPARE(Title(window), QStringLiteral("card.mcd - bleem! / raw card image"));
        // Ctrl+Shift+Z redoes the whole deletion, slot 6 included.
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(StateOf(window, 5), QStringLiteral("deleted"));
        QVERIFY2(Read(path) == read, "nothing is written before Save");

        // Ctrl+S writes to the file opened, with no dialog, and clears the asterisk.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Title(window), QStringLiteral("card.mcd - bleem! / raw card image"));
        QCOMPARE(Notice(window), QStringLiteral("Saved card.mcd"));
        QVERIFY(dialogs.messages.isEmpty());
        const cardformat::CardFile saved = CardIn(path);
        // The written file keeps the save, marked deleted, with its file name still readable.
        QVERIFY(saved.card.model.saves[1].deleted);
        QCOMPARE(saved.card.model.saves[1].fileName, std::string("BASLUS-00603-DASH00"));
    }

    void restoresADeletedSave() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        // A copy, so the edits never touch the sample.
        QVERIFY(window.openPath(CopyOf(dir, "gran-turismo.26537.gme", "gt.gme")));
        SelectRows(window, {0, 6});  // GT_COMPRESS01, deleted; GT game data, in use
        // Delete stays enabled because the selection still holds a save in use.
        QVERIFY(Action(window, "actionDelete")->isEnabled());
        // Restore acts only on the deleted save and leaves the one in use as it was, so the undo
        // entry names just that one save.
        Action(window, "actionRestore")->trigger();
        QCOMPARE(StateOf(window, 0), QStringLiteral("in use"));
        QCOMPARE(StateOf(window, 6), QStringLiteral("in use"));
        QCOMPARE(Action(window, "actionUndo")->text(),
                 QStringLiteral("&Undo Restore GT_COMPRESS01"));
    }

    // The same refusals as cardconv's, as messages; the card stays as it was.
    void refusesEditsAsCardconvDoesAndChangesNothing() {
        testsupport::TestCard image;
        image.addSave({2}, "BASLUS-00001", {'A'});
        image.directoryFrame(5)[0x20] ^= 0x01;
        QTemporaryDir dir;
        const QString path = dir.filePath("damaged.mcd");
        testsupport::WriteFile(fs::path(path.toStdString()), image.bytes());
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        // Slot 2's save is selected. The refusal comes from slot 5's damage, not from the save
        // chosen.
        SelectRows(window, {1});
        // Called directly instead of through the action. The refused edit leaves the save in use,
        // the window unmodified and nothing to undo.
        window.deleteSaves();
        QCOMPARE(StateOf(window, 1), QStringLiteral("in use"));
        QVERIFY(!window.isWindowModified());
        QVERIFY(!Action(window, "actionUndo")->isEnabled());
        // The message gives the file's path and then the reason, naming the damaged slot.
        QCOMPARE(dialogs.messages,
                 QStringList{QString::fromLatin1(viewer::kViewerName) + '|' +
                             QDir::toNativeSeparators(path) +
                             "\nnot edited: its directory has problems: slot 5: the directory "
                             "frame's checksum is wrong"});
        // The file on disk is untouched.
        QCOMPARE(Read(path), image.bytes());
    }

    void importsSaveFilesAndCardsAndNamesWhatItRefused() {
        QTemporaryDir dir;
        // The card is a copy, and its bytes are compared with the sample's at the end.
        const QString path = CopyOf(dir, "castlevania-symphony-of-the-night.1782.gme", "c.gme");
        const QString notes = dir.filePath("notes.txt");
        // 40 bytes of 'x', which is neither a card nor a save.
        testsupport::WriteFile(fs::path(notes.toStdString()), Bytes(40, 'x'));
        // A save named like the one already in slot 2 of this card, so its import must be refused.
        const QString taken = McsFile(dir.path(), testsupport::MakeSave("BASLUS-00067DRAX01", 1));
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        // Four files in one import: a raw save, the text file, the clashing save and a whole card
        // whose save is imported too.
        dialogs.filesAnswer = {Sample(kRawSave), notes, taken,
                               Sample("street-fighter-ex2-plus.17782.mcr")};
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(dialogs.openFilters.last().startsWith("Saves and cards (*.mcs;"));
        // The two accepted saves go to slots 3 and 5, and one undo entry covers both.
        QCOMPARE(TitleOf(window, 2), QStringLiteral("SUIKODEN2-(7) LV60  32:54:42"));
        QCOMPARE(TitleOf(window, 4), QStringLiteral("STREETFIGHTEREX2PLUS SYSTEM DATA"));
        QCOMPARE(Notice(window), QStringLiteral("Imported 2 saves"));
        QCOMPARE(Action(window, "actionUndo")->text(), QStringLiteral("&Undo Import 2 saves"));
        // One message covers the whole import: the card's path, then one line per refused file
        // giving its path and reason.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0],
                 QString::fromLatin1(viewer::kViewerName) + '|' + QDir::toNativeSeparators(path) +
                     '\n' + QDir::toNativeSeparators(notes) +
                     ": neither a card nor a save file (40 bytes, no card image and no save's "
                     "blocks of 8192 bytes)\n" +
                     QDir::toNativeSeparators(taken) +
                     ": not imported: the save in slot 2 is named BASLUS-00067DRAX01 already; "
                     "delete it first to replace it");
        // Import only edits the card in the window, so the file is unchanged.
        QCOMPARE(Read(path), Read(Sample("castlevania-symphony-of-the-night.1782.gme")));
    }

    // One save: the Save dialog proposes NAME.mcs beside the card; the typed extension, or else
    // the entry chosen, says the format.
    void exportsOneSaveInTheFormatChosen_data() {
        // Each row gives the name typed, the entry chosen, the file expected and the format it
        // must read back as. A typed extension wins over the entry, so "dash.psv" with entry 0
        // stays .psv, while a bare name takes the entry's, so "dash" with entry 5 becomes
        // "dash.pda".
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("format");
        QTest::newRow("as proposed") << "BASLUS-00603-DASH00.mcs" << 0 << "BASLUS-00603-DASH00.mcs"
                                     << int(cardformat::SaveFormat::Mcs);
        QTest::newRow("typed .psv")
            << "dash.psv" << 0 << "dash.psv" << int(cardformat::SaveFormat::Psv);
        QTest::newRow("bare name, .pda entry")
            << "dash" << 5 << "dash.pda" << int(cardformat::SaveFormat::Pda);
        // The raw entry adds no extension, so the name typed must be the save's own.
        QTest::newRow("raw, named after the save")
            << "BASLUS-00603-DASH00" << 7 << "BASLUS-00603-DASH00"
            << int(cardformat::SaveFormat::Raw);
    }

    void exportsOneSaveInTheFormatChosen() {
        QFETCH(QString, answer);
        QFETCH(int, entry);
        QFETCH(QString, written);
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString path = CopyOf(dir, "m1.mcd", "card.mcd");
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        SelectRows(window, {1});
        dialogs.saveAnswer = dir.filePath(answer);
        dialogs.saveFilter = entry;
        // Ctrl+E exports. With one save selected, the typed save dialog is used rather than a
        // folder choice.
        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        // The proposal is the save's name with .mcs, in the card's folder.
        QCOMPARE(dialogs.saveDefaults, QStringList{dir.filePath("BASLUS-00603-DASH00.mcs")});
        // The filter list begins with the MCS entry, given as label then pattern, separated by
        // bars.
        QVERIFY(dialogs.saveFilters[0].startsWith("MCS save (*.mcs)|*.mcs|"));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(Notice(window), QStringLiteral("Exported 1 save"));
        // The file is read back under the name written and must give the expected format and the
        // save's name.
        const auto read =
            cardformat::readSaveFile(Read(dir.filePath(written)), written.toStdString());
        QVERIFY(std::holds_alternative<cardformat::SaveFileRead>(read));
        QCOMPARE(int(std::get<cardformat::SaveFileRead>(read).format), format);
        QCOMPARE(std::get<cardformat::SaveFileRead>(read).save.name(),
                 std::string("BASLUS-00603-DASH00"));
        // Exporting leaves the card unmodified.
        QVERIFY(!window.isWindowModified());
    }

    void exportsSeveralSavesIntoAFolderOrSaysWhyNot() {
        QTemporaryDir dir;
        const QString path = CopyOf(dir, "m1.mcd", "card.mcd");
        QVERIFY(QDir(dir.path()).mkdir("out"));
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        SelectRows(window, {0, 1, 14});  // two saves and a free slot
        // With several saves, the window asks for a format from a list and then for a folder,
        // instead of for a file name. Index 6 picks the .psv entry.
        dialogs.itemAnswer = 6;
        dialogs.folderAnswer = dir.filePath("out");
        window.exportSaves();
        // One item is offered per save format.
        QCOMPARE(dialogs.items.size(), qsizetype(cardformat::kSaveFormats.size()));
        QCOMPARE(dialogs.items[6], QStringLiteral("PS3 save (.psv)"));
        // Only the two saves are written, each under a name derived from the save, and the free
        // slot adds nothing.
        QCOMPARE(Listing(dir.filePath("out")),
                 QStringList({"BASLUS-006032D444153483030.PSV", "BISLPS-00093.PSV"}));
        QCOMPARE(Notice(window), QStringLiteral("Exported 2 saves"));

        // A raw file's name must read back as its save: one that would not is refused.
        SelectRows(window, {1});
        // One save with the raw entry and a name that is not the save's.
        dialogs.saveAnswer = dir.filePath("out/dash");
        dialogs.saveFilter = 7;
        window.exportSaves();
        QCOMPARE(dialogs.messages,
                 QStringList{QString::fromLatin1(viewer::kViewerName) + '|' +
                             QDir::toNativeSeparators(dir.filePath("out/dash")) +
                             ": not written: a raw save's file must be named after its save, "
                             "BASLUS-00603-DASH00, or it reads back as another save"});
        QVERIFY(!QFile::exists(dir.filePath("out/dash")));
    }

    void asksBeforeUnsavedChangesAreLost_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        // Three ways of leaving the card, crossed with three answers, make nine rows.
        for (const char* how : {"close", "open", "reload"}) {
            QTest::addRow("%s, save", how) << how << int(ui::EditorDialogs::Unsaved::Save);
            QTest::addRow("%s, discard", how) << how << int(ui::EditorDialogs::Unsaved::Discard);
            QTest::addRow("%s, cancel", how) << how << int(ui::EditorDialogs::Unsaved::Cancel);
        }
    }

    void asksBeforeUnsavedChangesAreLost() {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QString path = CopyOf(dir, "m1.mcd", "card.mcd");
        const Bytes read = Read(path);
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        // Deleting slot 1's save makes the card differ from its file.
        SelectRows(window, {0});
        window.deleteSaves();
        dialogs.unsavedAnswer = ui::EditorDialogs::Unsaved(answer);
        // Only the open route asks for a file after the question.
        dialogs.openAnswer = Sample("blank.mcd");
        if (how == "close") {
            window.close();
        } else if (how == "open") {
            QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        } else {
            QTest::keyClick(&window, Qt::Key_F5);
        }
        // Every route asks the same single question, naming the file.
        QCOMPARE(dialogs.questions,
                 QStringList{"The card of card.mcd has changes that are not saved.\nSave them "
                             "first?"});
        const bool cancelled = answer == int(ui::EditorDialogs::Unsaved::Cancel);
        const bool saved = answer == int(ui::EditorDialogs::Unsaved::Save);
        // Closing must hide the window unless the answer is Cancel.
        QCOMPARE(window.isVisible(), how != "close" || cancelled);
        if (how != "close") {
            // After open or reload, the window stays modified only if cancelled: Save writes the
            // card and Discard drops the change.
            QCOMPARE(window.isWindowModified(), cancelled);
        }
        // Only Save writes the file.
        QCOMPARE(Read(path) == read, !saved);
        if (!cancelled && how == "open") {
            // Open goes on after Save or Discard and shows the chosen file.
            QCOMPARE(window.path(), QFileInfo(Sample("blank.mcd")).absoluteFilePath());
        }
        if (!cancelled && how == "reload") {
            // Reload reads the file again. After Save the deletion is on disk and shows; after
            // Discard the save is in use again.
            QCOMPARE(StateOf(window, 0),
                     saved ? QStringLiteral("deleted") : QStringLiteral("in use"));
        }
    }

    // A save dragged from one window is copied into another's card; a file manager takes it
    // as the .mcs file the drag carries; files dropped on a card are imported.
    void dragsSavesBetweenWindowsAndToAndFromFiles() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        // Both windows share one ScriptedDialogs, so messages from either land in the same list.
        ViewerWindow from(dialogs);
        QVERIFY(from.openPath(CopyOf(dir, "m1.mcd", "m1.mcd")));
        ViewerWindow to(dialogs);
        QVERIFY(to.openPath(CopyOf(dir, "castlevania-symphony-of-the-night.1782.gme", "c.gme")));

        SelectRows(from, {0, 5});
        // dragData builds the payload a drag of the selection would carry.
        const std::unique_ptr<QMimeData> data = from.dragData();
        QVERIFY(data != nullptr);
        // The payload holds one .mcs file per selected save, as local file URLs.
        QCOMPARE(data->urls().size(), 2);
        const QString file = data->urls()[0].toLocalFile();
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("BISLPS-00093.mcs"));
        // The file holds exactly what writeMcsFile makes of that save when it is exported from the
        // card file on disk.
        QVERIFY(Read(file) == cardformat::writeMcsFile(std::get<cardformat::SaveData>(
                                  cardformat::exportSave(CardIn(from.path()).card, 1))));

        // Sends the enter and drop events straight to the window, without a drag loop. It reports
        // whether the enter was accepted, since a drop follows only an accepted enter.
        const auto dropOn = [&data](ViewerWindow& window) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(&window, &drop);
            return enter.isAccepted();
        };
        QVERIFY(dropOn(to));
        // The two saves land in slots 3 and 4 of the target. The target becomes modified while the
        // source does not.
        QCOMPARE(TitleOf(to, 2), QStringLiteral("おーちゃんのお絵かきロジック"));
        QCOMPARE(TitleOf(to, 3), QStringLiteral("孔明伝 1:四章二幕 26:37"));
        QVERIFY(to.isWindowModified());
        QVERIFY(!from.isWindowModified());

        // The same saves again: each name is in use now, and the message names their card.
        QVERIFY(dropOn(to));
        // The second drop imports nothing because both names are taken. One message covers it,
        // naming the source card's path and the slots involved.
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(QDir::toNativeSeparators(from.path()) +
                                              ": slot 6: not imported: the save in slot 4"),
                 qPrintable(dialogs.messages[0]));

        // A file dropped from outside is imported like the dragged saves, and the undo entry names
        // its save.
        QVERIFY(testsupport::DropFile(to, Sample(kRawSave)));
        QCOMPARE(TitleOf(to, 6), QStringLiteral("SUIKODEN2-(7) LV60  32:54:42"));
        QCOMPARE(Action(to, "actionUndo")->text(),
                 QStringLiteral("&Undo Import BASLUS-00958GS2-7"));
    }

    // Save As with a bare name takes the chosen entry's extension, and says it saved.
    void savesAsTheFormatOfTheEntryChosen() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(CopyOf(dir, "m1.mcd", "card.mcd")));
        // A bare name with entry 2 takes .gme, and the title then shows that container.
        dialogs.saveAnswer = dir.filePath("copy");
        dialogs.saveFilter = 2;
        window.saveAs();
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        QCOMPARE(CardIn(dir.filePath("copy.gme")).located.container,
                 cardformat::Container::DexDrive);
        QCOMPARE(Title(window), QStringLiteral("copy.gme - DexDrive"));
        QCOMPARE(Notice(window), QStringLiteral("Saved as copy.gme"));
    }

    // The comments take the width the other columns leave; the stored names keep theirs.
    void givesTheSpareWidthToTheComments() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(Sample("gran-turismo.26537-output.gme")));
        Show(window);
        auto* table = window.findChild<QTableView*>("slotTable");
        // The window is widened by 400 pixels, after which the header must fill the viewport.
        window.resize(window.width() + 400, window.height());
        const int fileName = table->columnWidth(int(Column::FileName));
        // QTRY waits for the layout that follows the resize.
        QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
        // The file name column keeps its width. The extra width goes to the comments column, which
        // must end wider than 40 average characters.
        QCOMPARE(table->columnWidth(int(Column::FileName)), fileName);
        QVERIFY(table->columnWidth(int(Column::Comment)) >
                table->fontMetrics().averageCharWidth() * 40);
    }

    void showsItsVersionAndLicence() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        // About shows one message, titled after the program, whose text starts with the program's
        // name and version.
        Action(window, "actionAbout")->trigger();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith("About PlayStation Memory Card Viewer|"
                                                "PlayStation Memory Card Viewer 0.1.0\n"),
                 qPrintable(dialogs.messages[0]));
        QVERIFY(dialogs.messages[0].contains("Licence: "));
        // The text names the version of the Qt running.
        QVERIFY(dialogs.messages[0].contains(QString::fromLatin1(qVersion())));
    }

    void quitsWithTheKey() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        Show(window);
        // With no card there is nothing to ask, so Ctrl+Q closes the window at once.
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
    }

    // A card read opens as a new card without a file, once the changes of the card shown are
    // settled; Save then asks where.
    void readsACardFromAReaderAsANewUnsavedCard() {
        QTemporaryDir dir;
        // The reader holds a raw card image, and the read must give exactly these bytes.
        const Bytes inReader = Read(Sample("m1.mcd"));
        const auto sim = ServeDexDrive(inReader);
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(CopyOf(dir, "street-fighter-ex2-plus.17782.mcr", "sf.mcr")));
        // Deleting a save makes the shown card modified, so reading asks first.
        SelectRows(window, {0});
        Action(window, "actionDelete")->trigger();
        dialogs.unsavedAnswer = ui::EditorDialogs::Unsaved::Cancel;
        // Cancel to the question stops before any dialog opens, and exactly one question was
        // asked.
        QVERIFY(!ChooseDexDrive(window, "actionReadReader", sim->port()));
        QCOMPARE(dialogs.questions.size(), 1);

        dialogs.unsavedAnswer = ui::EditorDialogs::Unsaved::Discard;
        // A network address for a reader kind that needs a serial port. The start fails with a
        // status naming the serial port, and the dialog stays open for another try.
        QPointer<viewer::ReaderDialog> dialog =
            ChooseDexDrive(window, "actionReadReader", "tcp:127.0.0.1:9");
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("readerStart"), Qt::LeftButton);
        QVERIFY2(dialog->findChild<QLabel*>("readerStatus")->text().contains("serial port"),
                 "a DexDrive is not reached over TCP");
        dialog->findChild<QComboBox*>("readerPort")
            ->setEditText(QString::fromStdString(sim->port()));
        // With the simulator's port the run completes and the dialog goes away.
        QVERIFY(RunToTheEnd(dialog));
        QVERIFY(window.document() != nullptr);
        // The card read has no file, so reload is disabled: there is nothing to read again.
        QVERIFY(!window.document()->hasFile());
        QVERIFY(window.document()->card().image == inReader);
        // The title marks the card as unsaved and modified.
        QCOMPARE(Title(window), QStringLiteral("Card read from the DexDrive (not saved)*"));
        QCOMPARE(Notice(window), QStringLiteral("Card read from the DexDrive"));
        QVERIFY(!Action(window, "actionReload")->isEnabled());
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        dialogs.unsavedAnswer = ui::EditorDialogs::Unsaved::Cancel;
        // close() returns false after Cancel. The question is worded for a card read, not for a
        // file.
        QVERIFY2(!window.close(), "a card read is not given up unasked");
        QCOMPARE(dialogs.questions.last(),
                 QStringLiteral("The card read from the DexDrive is not saved.\nSave it first?"));

        dialogs.saveAnswer = dir.filePath("read.mcd");
        // Save on a card without a file asks where to write, through one proposal. The written
        // file holds the reader's bytes, and the window then shows that file.
        Action(window, "actionSave")->trigger();
        QCOMPARE(dialogs.saveDefaults.size(), 1);
        QVERIFY(Read(dialogs.saveAnswer) == inReader);
        QCOMPARE(Title(window), QStringLiteral("read.mcd - bleem! / raw card image"));
    }

    // The card shown, as edited, goes onto the card in the reader once the saves it would lose
    // there are named and the loss agreed to.
    void writesTheCardShownOnlyAfterAYesToTheSavesLost_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void writesTheCardShownOnlyAfterAYesToTheSavesLost() {
        QFETCH(bool, yes);
        QTemporaryDir dir;
        const Bytes inReader = Read(Sample("m1.mcd"));
        const auto sim = ServeDexDrive(inReader);
        ScriptedDialogs dialogs;
        // The answer to the loss question is set before the window acts.
        dialogs.yesAnswer = yes;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(CopyOf(dir, "street-fighter-ex2-plus.17782.mcr", "sf.mcr")));
        SelectRows(window, {0});
        // Deleting row 0 changes the card shown, and that image is what must reach the reader on
        // yes.
        Action(window, "actionDelete")->trigger();
        const Bytes shown = window.document()->card().image;
        // The write runs to the end either way, and the dialog goes whether the card was written
        // or kept.
        QVERIFY(RunToTheEnd(ChooseDexDrive(window, "actionWriteReader", sim->port())));
        QCOMPARE(dialogs.questions.size(), 1);
        // The question names the shown file and lists each save in the reader that the file lacks,
        // with its slot.
        QVERIFY2(dialogs.questions[0].startsWith("The card in the reader holds saves that sf.mcr "
                                                 "does not, which would be lost: "),
                 qPrintable(dialogs.questions[0]));
        QVERIFY2(dialogs.questions[0].contains("BASLUS-00603-DASH00 (slot 2)"),
                 qPrintable(dialogs.questions[0]));
        // Yes writes the edited image. No leaves the reader's card as it was, and the notice says
        // so.
        QVERIFY(sim->image() == (yes ? shown : inReader));
        QCOMPARE(Notice(window), yes ? QStringLiteral("Card written to the DexDrive")
                                     : QString::fromStdString(reader::KeptText()));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        // Writing to the reader does not save the file, so the window stays modified.
        QVERIFY(window.isWindowModified());
    }

    // A file that ended where saves are would put broken saves onto the card: as cardconv, the
    // viewer does not write it, and no reader is looked for.
    void refusesToWriteACardItsFileCutShort() {
        QTemporaryDir dir;
        const QString path = dir.filePath("cut.mcd");
        Bytes cut = Read(Sample("m1.mcd"));
        // 3 × 8192 = 24,576 bytes keeps only the first three blocks.
        cut.resize(3 * 8192);  // slots 3 to 15 missing
        testsupport::WriteFile(fs::path(path.toStdString()), cut);
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        // The cut file still opens.
        QVERIFY(window.openPath(path));
        // The refusal comes before any reader dialog opens, with one message: the path, a newline,
        // then the reason.
        Action(window, "actionWriteReader")->trigger();
        QVERIFY(window.findChild<viewer::ReaderDialog*>() == nullptr);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].contains(path + "\nnot written to the reader: "),
                 qPrintable(dialogs.messages[0]));
    }

    // Cancel while the card is read: no card, no words, the window as it was.
    void cancelledReadGivesNoCard() {
        // Each reply waits 5 ms, so the read takes long enough to be cancelled partway through.
        const auto sim = ServeDexDrive(Read(Sample("m1.mcd")), std::chrono::milliseconds(5));
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QPointer<viewer::ReaderDialog> dialog =
            ChooseDexDrive(window, "actionReadReader", sim->port());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>("readerStart"), Qt::LeftButton);
        auto* progress = dialog->findChild<QProgressBar*>("readerProgress");
        // Cancel is clicked only once progress reaches 10, so the run is under way when it
        // arrives.
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 10, 20000);
        QTest::mouseClick(dialog->findChild<QPushButton*>("readerCancel"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 20000);
        // No card opens, no message appears, and the title is the bare program name.
        QVERIFY(window.document() == nullptr);
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(Title(window), QStringLiteral("PlayStation Memory Card Viewer"));
    }
};

MEMCARD_UI_TEST(ViewerWindowTest)
#include "viewer_window_test.moc"
