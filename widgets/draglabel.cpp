// SPDX-License-Identifier: MIT
#include "widgets/draglabel.h"

#include "widgets/focusoverlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tintavo {

DragLabel::DragLabel(const QString &text, QWidget *parent) : QLabel(text, parent) { }

void DragLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, contentsRect());
    }
}

void DragLabel::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event);
}

void DragLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click's second press counts as a press, so quick clicks at two places both count.
    Q_EMIT pressed(event);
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
