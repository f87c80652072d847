// The card viewer's window under the offscreen platform, driven by its keys, its dialogs answered
// through the seam.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "cardformat/card_file.h"
#include "core/describe.h"
#include "core/save_card.h"
#include "drop_file.h"
#include "qt/card_table_model.h"
#include "qt/viewer_window.h"
#include "qt_test_main.h"
#include "test_card.h"
#include "test_support.h"
#include "viewer/card_rows.h"

namespace {

using testsupport::Bytes;
using viewer::Column;
using viewer::ViewerWindow;
namespace fs = std::filesystem;

class ScriptedDialogs final : public ui::EditorDialogs {
  public:
    QString openAnswer;
    QString saveAnswer;
    int saveFilter = -1;
    QStringList filesAnswer;
    QString folderAnswer;
    int itemAnswer = -1;
    Unsaved unsavedAnswer = Unsaved::Cancel;
    QStringList openFilters;
    QStringList saveDefaults;
    QStringList saveFilters;
    QStringList messages;  // "title|text"
    QStringList questions;
    QStringList items;

    QString openFile(QWidget*, const QString& filter, const QString&, const QString&) override {
        openFilters.append(filter);
        return openAnswer;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&,
                     const QString& defaultFilename) override {
        saveDefaults.append(defaultFilename);
        return saveAnswer;
    }
    void message(QWidget*, const QString& text, const QString& title) override {
        messages.append(title + QLatin1Char('|') + text);
    }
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
    QString chooseFolder(QWidget*, const QString&, const QString&) override {
        return folderAnswer;
    }
    int chooseItem(QWidget*, const QString&, const QString&, const QStringList& offered) override {
        items = offered;
        return itemAnswer;
    }
    Unsaved askUnsaved(QWidget*, const QString& text, const QString&) override {
        questions.append(text);
        return unsavedAnswer;
    }
};

QString Sample(const char* name) {
    return QString::fromStdString((testsupport::SamplesDir() / name).string());
}

Bytes Read(const QString& path) {
    return testsupport::ReadFile(fs::path(path.toStdString()));
}

cardformat::CardFile CardIn(const QString& path) {
    auto read =
        cardformat::ReadCardFile(Read(path), QFileInfo(path).suffix().prepend('.').toStdString());
    if (!std::holds_alternative<cardformat::CardFile>(read)) {
        qFatal("%s is no card", qPrintable(path));
    }
    return std::get<cardformat::CardFile>(std::move(read));
}

QString TitleOf(ViewerWindow& window, int row) {
    const auto& model = window.model();
    return model.data(model.index(row, int(Column::Title))).toString();
}

QStringList Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The title as the window system shows it: "[*]" is an asterisk while there are unsaved changes.
QString Title(const ViewerWindow& window) {
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"),
                         window.isWindowModified() ? QStringLiteral("*") : QString());
}

// Keys go to the window as a person's would: the window shown and active.
void Show(ViewerWindow& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window)) {
        qFatal("the window did not become active");
    }
}

}  // namespace

class ViewerWindowTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void showsACardWithItsNameContainerAndHealth() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QCOMPARE(Title(window), QString::fromLatin1(viewer::kViewerName));
        QCOMPARE(window.windowIcon().availableSizes(), QList<QSize>({{32, 32}, {64, 64}}));
        QVERIFY(!window.load(Sample("castlevania-symphony-of-the-night.1782.gme")));
        QCOMPARE(Title(window),
                 QStringLiteral("castlevania-symphony-of-the-night.1782.gme - DexDrive"));
        QCOMPARE(window.model().rowCount(), 15);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("CASTLEVANIA-1 ALUCARD 200%"));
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
        QGuiApplication::clipboard()->clear();

        // Nothing selected: the row the keys are on.
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());
        table->setCurrentIndex(table->model()->index(1, 1));
        table->selectionModel()->clearSelection();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Title\tProduct code\tRegion\tIdentifier\tBlocks\tState\tComment\t"
                                "File name\n"
                                "CASTLEVANIA-2 RICHTER 195%\tSLUS-00067\tNorth America\tDRAX01\t1\t"
                                "in use\t\tBASLUS-00067DRAX01\n"));

        QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 16);  // the titles, then the 15 slots
        for (const QString& line : lines) {
            QCOMPARE(line.count(QLatin1Char('\t')), viewer::kColumnCount - 2);
        }
        QVERIFY2(lines[0].startsWith(QStringLiteral("Title\t")), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(QStringLiteral("\tBASLUS-00067DRAX00")), qPrintable(lines[1]));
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
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        auto* table = window.findChild<QTableView*>("slotTable");
        table->selectAll();
        QGuiApplication::clipboard()->clear();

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
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.openFilters.size(), 1);
        QVERIFY(dialogs.openFilters[0].startsWith(QStringLiteral("All card files (*.mcd;")));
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
        QVERIFY(testsupport::DropFile(window, Sample("street-fighter-ex2-plus.17782.mcr")));
        QCOMPARE(TitleOf(window, 0), QStringLiteral("STREETFIGHTEREX2PLUS SYSTEM DATA"));
    }

    // Whatever is wrong with a file, the message names it and says why, the card shown before
    // stays, and nothing is written.
    void reportsAFileThatIsNoCardAndKeepsTheCardShown_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a card") << "notes.mcd"
                                    << "not a card file (";
        QTest::newRow("empty") << "empty.gme"
                               << "not read: the file is empty";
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
        testsupport::WriteFile(fs::path(dir.filePath("notes.mcd").toStdString()), Bytes(500, 'x'));
        testsupport::WriteFile(fs::path(dir.filePath("empty.gme").toStdString()), {});
        QVERIFY(QDir(dir.path()).mkdir("folder.mcd"));
        QFile huge(dir.filePath("huge.mcd"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(65 * 1024 * 1024));  // sparse
        huge.close();
        const QStringList before = Listing(dir.path());

        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(Sample("m1.mcd")));
        const QString title = Title(window);
        const QString path = dir.filePath(name);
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
        testsupport::WriteFile(fs::path(path.toStdString()), Read(Sample("blank.mcd")));
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(path));
        Show(window);
        QCOMPARE(window.findChild<QLabel*>("freeBlocks")->text(), QStringLiteral("15 free blocks"));

        testsupport::WriteFile(fs::path(path.toStdString()), Read(Sample("m1.mcd")));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));

        // A file that is no longer a card: the message, and the card stays.
        testsupport::WriteFile(fs::path(path.toStdString()), Bytes(10, 0));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(TitleOf(window, 0), QStringLiteral("おーちゃんのお絵かきロジック"));
        QCOMPARE(Read(path), Bytes(10, 0));
    }

    // Each format the suite writes, from a DexDrive card with comments, a .vmp and a bare image.
    void savesInEveryFormat_data() {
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
        const QString target = dir.filePath(QStringLiteral("SAVED") + extension.toUpper());
        const QString opened = window.path();
        dialogs.saveAnswer = target;
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.saveDefaults, QStringList{opened});
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join('\n')));
        // The window shows the file written from then on.
        QCOMPARE(window.path(), QFileInfo(target).absoluteFilePath());
        QCOMPARE(window.findChild<QLabel*>("notice")->text(),
                 QStringLiteral("Saved as ") + QFileInfo(target).fileName());

        const cardformat::CardFile original = CardIn(opened);
        const cardformat::CardFile saved = CardIn(target);
        const cardformat::FormatRow* format = core::FormatNamedBy(target.toStdString());
        QVERIFY(format != nullptr);
        QCOMPARE(saved.located.container, format->container);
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
            QCOMPARE(saved.signature, cardformat::VmpSignatureStatus::Valid);
            QVERIFY(saved.vmpSeed == original.vmpSeed);
        }
        QCOMPARE(Listing(dir.path()), QStringList{QFileInfo(target).fileName()});
    }

    void saysWhyACardWasNotSaved() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        QVERIFY(window.openPath(Sample("m1.mcd")));

        dialogs.saveAnswer.clear();  // cancelled
        window.saveAs();
        dialogs.saveAnswer = dir.filePath("card.txt");
        window.saveAs();
        QCOMPARE(dialogs.messages,
                 QStringList{QString::fromLatin1(viewer::kViewerName) + '|' +
                             QDir::toNativeSeparators(dialogs.saveAnswer) + '\n' +
                             QString::fromStdString(core::DescribeNoFormatNamed())});
        QVERIFY(Listing(dir.path()).isEmpty());
    }

    void listsTheProblemsOnAClickOrAKey() {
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
        QCOMPARE(health->text(), QStringLiteral("1 problem"));
        const QString expected = Title(window) + QStringLiteral("|slot 5: ") +
                                 QString::fromStdString(core::Describe(cardformat::Problem{
                                     cardformat::ProblemKind::DirectoryChecksum, 5}));
        QTest::mouseClick(health, Qt::LeftButton);
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(dialogs.messages, QStringList({expected, expected}));
    }

    void quitsWithTheKey() {
        ScriptedDialogs dialogs;
        ViewerWindow window(dialogs);
        Show(window);
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
    }
};

MEMCARD_UI_TEST(ViewerWindowTest)
#include "viewer_window_test.moc"
