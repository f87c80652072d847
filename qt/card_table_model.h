#pragma once

// The table of a card's 15 slots, for a view: the rows' text (card_rows.h), each save's icon as
// the console draws it, animated at the console's pace, and the damaged slots marked.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <cstdint>
#include <vector>

#include "cardformat/card_file.h"
#include "viewer/card_rows.h"

namespace viewer {

// A console colour (15-bit BGR; bit 15 asks for semi-transparency) as the console shows it in a
// save's icon.
QRgb IconColour(std::uint16_t colour);

// One frame of a save's icon: 16x16 palette indexes over the save's own palette.
QImage IconImage(const cardformat::Save& save, std::size_t frame);

class CardTableModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The Indexed8 image of the icon frame a first-block row shows now, unscaled.
    static constexpr int kIconImageRole = Qt::UserRole;
    // How many frames that icon has (0 for a row without one).
    static constexpr int kIconFrameCountRole = Qt::UserRole + 1;

    explicit CardTableModel(QObject* parent = nullptr);

    // Shows `card` (15 rows) in place of what was shown; its icons start at their first frame.
    void setCard(const cardformat::CardFile& file);
    const std::vector<SlotRow>& rows() const { return m_rows; }

    // The side of an icon in the view, in device-independent pixels, and the screen's pixels per
    // such pixel: the icons are enlarged to it pixel by pixel, so their pixels stay sharp.
    void setIconSize(int side, qreal devicePixelRatio);
    int iconSide() const { return m_iconSide; }

    // Shows each icon's frame `elapsed` milliseconds after the card was first shown. The model's
    // own clock calls this as the frames change.
    void showTime(std::int64_t elapsed);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A save's rows can be dragged out.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    struct RowIcon {
        std::vector<QImage> frames;   // as the console draws them
        std::vector<QPixmap> scaled;  // enlarged for the view
        std::size_t shown = 0;
    };

    void scaleIcons();
    void scheduleNextFrame();

    std::vector<SlotRow> m_rows;
    std::vector<RowIcon> m_icons;  // one per row
    int m_iconSide = 32;
    qreal m_devicePixelRatio = 1.0;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
};

}  // namespace viewer
