#include "qt/card_table_model.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

#include "viewer/icon_pace.h"
#include "viewer/icon_pixels.h"

namespace viewer {

QRgb IconColour(std::uint16_t colour) {
    return IconArgb(colour);
}

QImage IconImage(const cardformat::Save& save, std::size_t frame) {
    QImage image(int(cardformat::kIconSide), int(cardformat::kIconSide), QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const std::uint16_t colour : save.palette) {
        colours.append(IconColour(colour));
    }
    image.setColorTable(colours);
    const cardformat::IconFrame& pixels = save.iconFrames.at(frame);
    for (std::size_t y = 0; y < cardformat::kIconSide; ++y) {
        std::copy_n(pixels.begin() + std::ptrdiff_t(y * cardformat::kIconSide),
                    cardformat::kIconSide, image.scanLine(int(y)));
    }
    return image;
}

CardTableModel::CardTableModel(QObject* parent) : QAbstractTableModel(parent) {
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] {
        showTime(m_clock.elapsed());
        scheduleNextFrame();
    });
}

void CardTableModel::setCard(const cardformat::CardFile& file) {
    beginResetModel();
    m_rows = RowsOf(file);
    m_icons.assign(m_rows.size(), RowIcon{});
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].use != cardformat::SlotUse::FirstBlock) {
            continue;
        }
        const cardformat::Save& save = file.card.model.saves.at(*m_rows[i].save);
        for (std::size_t frame = 0; frame < save.iconFrames.size(); ++frame) {
            m_icons[i].frames.push_back(IconImage(save, frame));
        }
    }
    scaleIcons();
    endResetModel();
    m_clock.start();
    scheduleNextFrame();
}

void CardTableModel::setIconSize(int side, qreal devicePixelRatio) {
    if (side == m_iconSide && devicePixelRatio == m_devicePixelRatio) {
        return;
    }
    m_iconSide = side;
    m_devicePixelRatio = devicePixelRatio;
    scaleIcons();
    if (!m_rows.empty()) {
        Q_EMIT dataChanged(index(0, int(Column::Icon)), index(rowCount() - 1, int(Column::Icon)),
                           {Qt::DecorationRole, Qt::SizeHintRole});
    }
}

void CardTableModel::scaleIcons() {
    const int pixels = qRound(m_iconSide * m_devicePixelRatio);
    for (RowIcon& icon : m_icons) {
        icon.scaled.clear();
        for (const QImage& frame : icon.frames) {
            // Each console pixel becomes a square of whole screen pixels where the scale allows.
            QPixmap scaled = QPixmap::fromImage(
                frame.scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            scaled.setDevicePixelRatio(m_devicePixelRatio);
            icon.scaled.push_back(scaled);
        }
    }
}

void CardTableModel::showTime(std::int64_t elapsed) {
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        RowIcon& icon = m_icons[i];
        const std::size_t frame = IconFrameAt(icon.frames.size(), elapsed);
        if (frame != icon.shown) {
            icon.shown = frame;
            const QModelIndex cell = index(int(i), int(Column::Icon));
            Q_EMIT dataChanged(cell, cell, {Qt::DecorationRole, kIconImageRole});
        }
    }
}

void CardTableModel::scheduleNextFrame() {
    std::vector<std::size_t> counts;
    for (const RowIcon& icon : m_icons) {
        counts.push_back(icon.frames.size());
    }
    if (const auto wait = NextIconChange(counts, m_clock.elapsed())) {
        m_frameTimer.start(int(*wait));
    } else {
        m_frameTimer.stop();
    }
}

int CardTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CardTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CardTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SlotRow& row = m_rows[std::size_t(index.row())];
    const RowIcon& icon = m_icons[std::size_t(index.row())];
    const auto column = Column(index.column());
    const bool damaged = !row.problems.empty();
    switch (role) {
        case Qt::DisplayRole:
            return column == Column::Icon ? QVariant() : QString::fromStdString(row[column]);
        case Qt::DecorationRole:
            if (column == Column::Icon && !icon.scaled.empty()) {
                return icon.scaled[icon.shown];
            }
            if (column == Column::State && damaged) {
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            }
            return {};
        case Qt::ToolTipRole: {
            if (!damaged) {
                return column == Column::Comment && !row[column].empty()
                           ? QVariant(QString::fromStdString(row[column]))
                           : QVariant();
            }
            QStringList lines;
            for (const std::string& problem : row.problems) {
                lines.append(QString::fromStdString(problem));
            }
            return lines.join(QLatin1Char('\n'));
        }
        case Qt::ForegroundRole: {
            // A later block or a deleted save reads as secondary to the saves in use.
            if (row.use == cardformat::SlotUse::LaterBlock || row.deleted ||
                row.use == cardformat::SlotUse::Free) {
                return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            }
            return {};
        }
        case Qt::BackgroundRole:
            return damaged ? QVariant(QColor(255, 221, 214)) : QVariant();
        case Qt::TextAlignmentRole:
            return column == Column::Blocks ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::SizeHintRole:
            return column == Column::Icon ? QVariant(QSize(m_iconSide + 8, m_iconSide + 4))
                                          : QVariant();
        case kIconImageRole:
            return icon.frames.empty() ? QVariant() : QVariant(icon.frames[icon.shown]);
        case kIconFrameCountRole:
            return int(icon.frames.size());
        default:
            return {};
    }
}

Qt::ItemFlags CardTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.row() < rowCount() && m_rows[std::size_t(index.row())].save) {
        flags |= Qt::ItemIsDragEnabled;
    }
    return flags;
}

QVariant CardTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // The slots are numbered 1-15, as the console's menu counts them.
        return section + cardformat::kFirstSlot;
    }
    if (section < 0 || section >= kColumnCount) {
        return {};
    }
    const std::string_view title = ColumnTitle(Column(section));
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

}  // namespace viewer
