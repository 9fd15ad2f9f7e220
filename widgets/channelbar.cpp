// SPDX-License-Identifier: MIT
#include "widgets/channelbar.h"

#include <QPaintEvent>
#include <QPainter>

namespace tintavo {

ChannelBar::ChannelBar(const QImage &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

void ChannelBar::paintEvent(QPaintEvent *event)
{
    const qreal dpr = devicePixelRatio();
    const QSize device = size() * dpr;
    if (device.isEmpty() || m_picture.isNull())
        return;
    if (m_rows.size() != device.height()) {
        // The picture's rows are alike across, so a column of it scaled is each row's colour.
        const QImage column
            = m_picture.scaled(QSize(1, device.height()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_rows.clear();
        for (int y = 0; y < column.height(); ++y)
            m_rows.append(column.pixelColor(0, y));
    }
    QPainter painter(this);
    // Drawn in device pixels, one fill a row over what is to be drawn of it.
    painter.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const QRect exposed = QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr)
                              .toAlignedRect()
                              .intersected(QRect(QPoint(0, 0), device));
    for (int y = exposed.top(); y <= exposed.bottom(); ++y)
        painter.fillRect(exposed.left(), y, exposed.width(), 1, m_rows[y]);
}

} // namespace tintavo
