/*
 * Draws word-wrapped text from a QTextLayout and keeps two rectangles, so that a change repaints
 * only the pixels that differ. m_textRect holds where the current text's glyphs fall, and m_stale
 * holds where earlier text was painted but is not yet cleared. setText merges the old text area
 * into m_stale and asks for the union to be painted. repaintNow paints that union at once, and
 * paintEvent clears m_stale once a paint covers it. layOut runs again on text, font, style and
 * size changes.
 */
#include "qt/status_line.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLine>

namespace converter {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setForegroundRole(QPalette::WindowText);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
}

void StatusLine::layOut() {
    const QRect area = contentsRect();
    m_layout.setText(m_text);
    m_layout.setFont(font());
    const qreal leading = fontMetrics().leading();
    qreal y = 0;
    QRectF ink;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        // ink unites each line's drawn text rectangle, giving the bounds of the glyphs.
        ink |= line.naturalTextRect();
    }
    m_layout.endLayout();
    // Antialiased edges and overhanging glyphs can reach a pixel or two past the metrics.
    m_textRect =
        ink.isEmpty()
            ? QRect()
            : ink.toAlignedRect().translated(area.topLeft()).adjusted(-2, -2, 2, 2) & rect();
}

void StatusLine::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    m_stale |= m_textRect;
    m_text = text;
    layOut();
    setAccessibleName(m_text);
    update(m_stale | m_textRect);
}

void StatusLine::repaintNow() {
    const QRect area = m_stale | m_textRect;
    if (!area.isEmpty()) {
        repaint(area);
    }
}

void StatusLine::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    m_layout.draw(&painter, contentsRect().topLeft());
    // A paint that covers only part of m_stale leaves it for a later paint.
    if (event->rect().contains(m_stale)) {
        m_stale = QRect();
    }
}

void StatusLine::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        layOut();
        update();
    }
    QWidget::changeEvent(event);
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    layOut();
    QWidget::resizeEvent(event);
}

}  // namespace converter
