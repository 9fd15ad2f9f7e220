// SPDX-License-Identifier: MIT
#include "widgets/draglabel.h"

#include "core/contrast.h"
#include "widgets/focusoverlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace tintavo {

DragLabel::DragLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { }

void DragLabel::setBackdropRows(const QList<QColor> &rows)
{
    m_backdropRows = rows;
    m_rowShades.clear();
    update();
}

void DragLabel::setBackdropArea(const QRect &area)
{
    if (area == m_backdropArea)
        return;
    m_backdropArea = area;
    update();
}

void DragLabel::paintEvent(QPaintEvent *event)
{
    const QRect backdrop = m_backdropArea & rect();
    if (backdrop.isEmpty() || m_backdropRows.isEmpty() || text().isEmpty() || !pixmap().isNull())
        QLabel::paintEvent(event);
    else
        paintTextOverBackdrop(backdrop);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
}

void DragLabel::paintTextOverBackdrop(const QRect &backdrop)
{
    const QColor own = palette().color(foregroundRole());
    if (m_rowShades.isEmpty() || own != m_shadesOf) {
        m_shadesOf = own;
        m_rowShades.clear();
        for (const QColor &row : std::as_const(m_backdropRows))
            m_rowShades << readableOn(own, row);
    }
    const auto shadeAt = [&](int y) { return m_rowShades.value(y - m_backdropArea.top(), own); };
    QPainter painter(this);
    // Each run of rows with one shade is drawn clipped to its band; the rest of the label, as the
    // plain label draws it.
    QRegion plain(rect());
    for (int top = backdrop.top(); top <= backdrop.bottom();) {
        const QColor shade = shadeAt(top);
        int bottom = top;
        while (bottom < backdrop.bottom() && shadeAt(bottom + 1) == shade)
            ++bottom;
        if (shade != own) {
            const QRect band(backdrop.left(), top, backdrop.width(), bottom - top + 1);
            painter.setClipRect(band);
            drawText(painter, shade);
            plain -= band;
        }
        top = bottom + 1;
    }
    painter.setClipRegion(plain);
    drawText(painter, own);
}

void DragLabel::drawText(QPainter &painter, const QColor &color)
{
    // As the plain label draws a text without a frame.
    QPalette shaded = palette();
    shaded.setColor(foregroundRole(), color);
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
        shaded, isEnabled(), text(), foregroundRole());
}

void DragLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event);
}

void DragLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click's second press counts as a press, so quick clicks at two places both count.
    Q_EMIT pressed(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void DragLabel::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT moved(event);
}

void DragLabel::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT released(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void DragLabel::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    Q_EMIT keyPressed(event, &handled);
    if (!handled)
        QLabel::keyPressEvent(event);
}

} // namespace tintavo
