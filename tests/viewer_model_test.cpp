// The viewer's table model without a view: every sample card, the icons as the console draws
// them, their animation and their sharp enlargement; checked throughout by Qt's model tester.

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <vector>

#include "cardformat/card_file.h"
#include "qt/card_table_model.h"
#include "qt_test_main.h"
#include "test_support.h"
#include "viewer/icon_pace.h"

namespace {

using viewer::CardTableModel;
using viewer::Column;

// Converts text from the card model for comparison with the model's QString cells.
// QString::fromStdString reads the bytes as UTF-8, so titles in non-Latin scripts compare as the
// model shows them.
QString Str(const std::string& text) {
    return QString::fromStdString(text);
}

// Keeps the file's raw bytes beside the parsed card, so tests can read icon flags and palettes
// straight from the bytes and check the model against them rather than against the parser alone.
struct Sample {
    testsupport::Bytes bytes;
    cardformat::CardFile card;
};

// Reads a sample by file name and parses it with the extension taken from that name. Any result
// that is not a card aborts the whole run with qFatal, because none of the later checks can go on
// without one.
Sample ReadSample(const QString& name) {
    Sample sample;
    sample.bytes = testsupport::ReadFile(testsupport::SamplesDir() / name.toStdString());
    // The suffix gains a leading dot before parsing, e.g. "m1.mcd" gives ".mcd"; a name without a
    // suffix gives just ".".
    const std::string extension = QFileInfo(name).suffix().prepend(QLatin1Char('.')).toStdString();
    auto read = cardformat::ReadCardFile(sample.bytes, extension);
    if (!std::holds_alternative<cardformat::CardFile>(read)) {
        qFatal("%s is no card", qPrintable(name));
    }
    sample.card = std::get<cardformat::CardFile>(std::move(read));
    return sample;
}

// A 5-bit channel of a console colour on the 8-bit scale, worked out here in floating point.
int Channel(std::uint16_t colour, int shift) {
    // Scales the 5-bit field (0-31) to 0-255 with rounding. A field of 31 gives 255, and a field
    // of 1 gives 255/31 ≈ 8.23, so 8. Callers pass shift 0 for red, 5 for green and 10 for blue.
    return int(std::lround(((colour >> shift) & 0x1F) * 255.0 / 31.0));
}

// Reads one cell through the public model interface, as a view would, using the display role
// unless another role is asked for.
QVariant Cell(const CardTableModel& model, int row, Column column, int role = Qt::DisplayRole) {
    return model.data(model.index(row, int(column)), role);
}

}  // namespace

// Each private slot is one test. A slot ending in _data supplies the rows, and the slot of the
// same name runs once for each row.
class ViewerModelTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Adds one row per card in the samples folder, named by its file name so a failure names its
    // card. Requiring more than ten cards makes a missing or misread folder fail instead of
    // passing with no rows.
    void showsEverySample_data() {
        QTest::addColumn<QString>("file");
        const std::vector<std::filesystem::path> cards = testsupport::SampleCards();
        QVERIFY2(cards.size() > 10, "the samples folder holds too few cards");
        for (const std::filesystem::path& card : cards) {
            const QString file = QString::fromStdString(card.filename().string());
            QTest::newRow(qPrintable(file)) << file;
        }
    }

    void showsEverySample() {
        QFETCH(QString, file);
        const Sample sample = ReadSample(file);
        const cardformat::Card& card = sample.card.card;
        CardTableModel model;
        // The tester is attached before setCard, so the signals that loading a card emits are
        // checked as well as the later reads. With the QtTest reporting mode, any breach of the
        // model rules fails the current row.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setCard(sample.card);
        // A card has 15 slots, one row each. Row r shows slot r+1, which is why the loop maps slot
        // = row + 1.
        QCOMPARE(model.rowCount(), 15);
        QCOMPARE(model.columnCount(), 9);

        int freeRows = 0;
        for (int row = 0; row < 15; ++row) {
            const int slot = row + 1;
            const cardformat::SlotInfo& info = card.model.slot(slot);
            // The vertical header carries the slot number, 1 to 15, not the row index.
            QCOMPARE(model.headerData(row, Qt::Vertical).toInt(), slot);
            const QString state = Cell(model, row, Column::State).toString();
            // The comparison adds 1 for each row whose state reads exactly "free", and 0
            // otherwise.
            freeRows += state == QLatin1String("free");
            // A later block of a multi-block save shows its owner: the state ends with " of slot
            // N" naming the save's first slot, the title repeats the save's, and the icon reports
            // no frames.
            if (info.use == cardformat::SlotUse::LaterBlock) {
                const cardformat::Save& save = card.model.saves.at(*info.save);
                QVERIFY2(state.endsWith(QStringLiteral(" of slot %1").arg(save.slot)),
                         qPrintable(state));
                QCOMPARE(Cell(model, row, Column::Title).toString(), Str(save.title));
                QCOMPARE(Cell(model, row, Column::Icon, CardTableModel::kIconFrameCountRole), 0);
            }
        }
        // The count of free rows must equal the count of free slots in the parsed directory, so no
        // slot is shown as free unless the card marks it free, and the other way round.
        QCOMPARE(freeRows, int(std::count_if(card.model.slots.begin(), card.model.slots.end(),
                                             [](const cardformat::SlotInfo& info) {
                                                 return info.use == cardformat::SlotUse::Free;
                                             })));

        for (const cardformat::Save& save : card.model.saves) {
            // Each save is shown at the row of its first slot, e.g. a save in slot 3 at row 2.
            const int row = save.slot - 1;
            QCOMPARE(Cell(model, row, Column::Title).toString(), Str(save.title));
            QCOMPARE(Cell(model, row, Column::FileName).toString(), Str(save.fileName));
            QCOMPARE(Cell(model, row, Column::Blocks).toInt(), int(save.blocks.size()));
            // The icon flag as the file stores it: 0x11-0x13 for one to three frames.
            const std::uint8_t flag =
                sample.bytes.at(sample.card.located.imageOffset +
                                std::size_t(save.slot) * cardformat::kBlockSize + 2);
            // Any other flag value counts as no icon. The flag is byte 2 of the save's first
            // block, which begins slot block sizes past the start of the card image in the file;
            // slot 1, for example, begins one block size in.
            const int frames = flag >= 0x11 && flag <= 0x13 ? flag - 0x10 : 0;
            QCOMPARE(Cell(model, row, Column::Icon, CardTableModel::kIconFrameCountRole).toInt(),
                     frames);
            const QImage icon =
                Cell(model, row, Column::Icon, CardTableModel::kIconImageRole).value<QImage>();
            // The image role must yield a null image exactly when the file gives no frames.
            QCOMPARE(icon.isNull(), frames == 0);
        }
    }

    // m1.mcd's first save, "おーちゃんのお絵かきロジック": three frames, transparent pixels.
    void drawsAKnownIconWithTheCardsPalette() {
        // The first save of this sample sits in slot 1, row 0. Its icon must come back as a 16 by
        // 16 indexed image, one byte per pixel holding a palette index.
        const Sample sample = ReadSample(QStringLiteral("m1.mcd"));
        CardTableModel model;
        model.setCard(sample.card);
        const QImage icon =
            Cell(model, 0, Column::Icon, CardTableModel::kIconImageRole).value<QImage>();
        QCOMPARE(icon.format(), QImage::Format_Indexed8);
        QCOMPARE(icon.size(), QSize(16, 16));

        // Slot 1's block: the palette at 0x60 of its title frame, the first frame of the icon in
        // the next frame, two pixels a byte, the left one in the low nibble.
        const std::size_t block = cardformat::kBlockSize;
        const auto paletteColour = [&](int index) {
            // Palette entry i is two little-endian bytes at 0x60 + 2i of slot 1's block, so the 16
            // entries fill 0x60 to 0x7F; entry 3, for example, is read from 0x66 and 0x67.
            const std::size_t at = block + 0x60 + 2 * std::size_t(index);
            return std::uint16_t(sample.bytes[at] | (sample.bytes[at + 1] << 8));
        };
        bool sawTransparent = false;
        for (int x = 0; x < 16; ++x) {
            // Pixel x of the first row lies in byte x/2 from 0x80. For example, x = 5 reads byte 2
            // and takes its high nibble, and x = 4 takes the same byte's low nibble.
            const std::uint8_t pair = sample.bytes[block + 0x80 + std::size_t(x / 2)];
            const int index = x % 2 == 0 ? pair & 0x0F : pair >> 4;
            const std::uint16_t colour = paletteColour(index);
            const QRgb shown = icon.pixel(x, 0);
            // A colour word of 0 must come out fully transparent. Every other colour must be fully
            // opaque, with each channel scaled from 5 bits.
            if (colour == 0) {
                sawTransparent = true;
                QCOMPARE(qAlpha(shown), 0);
                continue;
            }
            QCOMPARE(qAlpha(shown), 255);
            QCOMPARE(qRed(shown), Channel(colour, 0));
            QCOMPARE(qGreen(shown), Channel(colour, 5));
            QCOMPARE(qBlue(shown), Channel(colour, 10));
        }
        QVERIFY2(sawTransparent, "the known icon's first row has a transparent pixel");
        // Pins one exact value so the scaling is also checked against a fixed number: a red field
        // of 1 scales to 8, with green and blue at 0.
        QCOMPARE(icon.pixel(2, 0), qRgb(8, 0, 0));  // colour 0x0001: the faintest red
    }

    void animatesIconsAtTheConsolesPace() {
        const Sample sample = ReadSample(QStringLiteral("m1.mcd"));
        const cardformat::Save& save = sample.card.card.model.saves.front();
        // The sample's first save has three frames, which the time steps below walk through and
        // wrap around.
        QCOMPARE(save.iconFrameCount, std::size_t(3));
        CardTableModel model;
        model.setCard(sample.card);
        // The spy starts after setCard, so it records only the changes that the time steps cause.
        QSignalSpy changed(&model, &CardTableModel::dataChanged);
        const auto shown = [&] {
            return Cell(model, 0, Column::Icon, CardTableModel::kIconImageRole).value<QImage>();
        };

        // This is the duration of one frame for a three-frame icon. showTime(t) must show frame (t
        // / step) mod 3: t = step - 1 still shows frame 0, step shows frame 1, 2 step shows frame
        // 2, and 3 step wraps to frame 0.
        const std::int64_t step = viewer::IconFrameMilliseconds(3);
        model.showTime(step - 1);
        QCOMPARE(shown(), viewer::IconImage(save, 0));
        model.showTime(step);
        QCOMPARE(shown(), viewer::IconImage(save, 1));
        model.showTime(2 * step);
        QCOMPARE(shown(), viewer::IconImage(save, 2));
        model.showTime(3 * step);
        QCOMPARE(shown(), viewer::IconImage(save, 0));
        // Only the icon cells of animated saves changed, never a text.
        QVERIFY(!changed.isEmpty());
        for (const QList<QVariant>& signal : changed) {
            const auto from = signal[0].value<QModelIndex>();
            const auto to = signal[1].value<QModelIndex>();
            // Each signal covers a single cell, with its first and last index equal, rather than a
            // range of rows.
            QCOMPARE(from, to);
            QCOMPARE(from.column(), int(Column::Icon));
            QVERIFY(
                Cell(model, from.row(), Column::Icon, CardTableModel::kIconFrameCountRole).toInt() >
                1);
        }

        // The model's own clock moves the icons on.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), viewer::IconImage(save, 1), 2000);
    }

    // Enlarged pixel by pixel: each console pixel a square of one colour at any scale.
    void enlargesIconsWithSharpPixels_data() {
        // For the 32-unit icon these ratios give device sides of 32, 64 and 48 pixels, so each
        // console pixel becomes a square of 2, 4 or 3 screen pixels. The last of these comes from
        // a fractional ratio.
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
        QTest::newRow("1.5x") << 1.5;
    }

    void enlargesIconsWithSharpPixels() {
        QFETCH(qreal, ratio);
        const Sample sample = ReadSample(QStringLiteral("m1.mcd"));
        CardTableModel model;
        model.setCard(sample.card);
        QSignalSpy changed(&model, &CardTableModel::dataChanged);
        // 32 is the logical side, and the ratio sets how many device pixels back it.
        model.setIconSize(32, ratio);
        QCOMPARE(changed.isEmpty(), ratio == 1.0);  // 32 at 1x is where the model starts

        // The decoration role hands a view a ready pixmap whose device pixel ratio matches the one
        // set, so the pixmap covers 32 logical units whatever its pixel count.
        const QPixmap pixmap = Cell(model, 0, Column::Icon, Qt::DecorationRole).value<QPixmap>();
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        const int side = qRound(32 * ratio);
        QCOMPARE(pixmap.size(), QSize(side, side));
        // Both images are converted to one format so their pixel values compare directly. The
        // console image is frame 0 of the first save, drawn at 16 by 16.
        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage icon = viewer::IconImage(sample.card.card.model.saves.front(), 0)
                                .convertToFormat(QImage::Format_ARGB32);
        // Every colour of both images is collected into sets. If scaling blended neighbours, the
        // screen set would hold colours the console set lacks.
        QSet<QRgb> screenColours;
        QSet<QRgb> consoleColours;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                screenColours.insert(shown.pixel(x, y));
            }
        }
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                consoleColours.insert(icon.pixel(x, y));
            }
        }
        // No blended colour appears between two pixels.
        QCOMPARE(screenColours, consoleColours);
        // The corners tie the scaled image to the console one, top left to top left and bottom
        // right to bottom right.
        QCOMPARE(shown.pixel(0, 0), icon.pixel(0, 0));
        QCOMPARE(shown.pixel(side - 1, side - 1), icon.pixel(15, 15));
    }

    void marksDamagedSlotsWithTheirProblems() {
        Sample sample = ReadSample(QStringLiteral("m1.mcd"));
        // Slot 4's directory frame changed without its checksum.
        sample.bytes[4 * cardformat::kFrameSize + 0x30] ^= 0x01;
        // Parsing the altered bytes again must still give a card, with the damage recorded as a
        // problem rather than stopping the read; std::get relies on that.
        auto read = cardformat::ReadCardFile(sample.bytes, ".mcd");
        CardTableModel model;
        model.setCard(std::get<cardformat::CardFile>(read));
        // Row 3 shows slot 4. Its title's tooltip states the problem, and its state cell gets a
        // background and an icon, while row 2, which is undamaged, gets neither tooltip nor
        // background.
        const QString tip = Cell(model, 3, Column::Title, Qt::ToolTipRole).toString();
        QCOMPARE(tip, QStringLiteral("the directory frame's checksum is wrong"));
        QVERIFY(Cell(model, 3, Column::State, Qt::BackgroundRole).isValid());
        QVERIFY(!Cell(model, 3, Column::State, Qt::DecorationRole).isNull());
        QVERIFY(Cell(model, 2, Column::Title, Qt::ToolTipRole).isNull());
        QVERIFY(!Cell(model, 2, Column::State, Qt::BackgroundRole).isValid());
    }
};

MEMCARD_UI_TEST(ViewerModelTest)
#include "viewer_model_test.moc"
