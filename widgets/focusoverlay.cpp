// SPDX-License-Identifier: MIT
#include "widgets/focusoverlay.h"

#include <QKeyEvent>
#include <QPainter>

namespace tintavo {

FocusOverlay::FocusOverlay(QWidget *control) : QWidget(control->parentWidget()), m_frame(control->contentsRect())
{
    setGeometry(control->geometry());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    // Just above its control and under whatever lies over the control, as the hue strip covers
    // "peek" while a pick lasts: a sibling's place in the list is its place in the stack.
    const QObjectList &siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        if (auto *above = qobject_cast<QWidget *>(siblings[i]); above && above != this) {
            stackUnder(above);
            return;
        }
    }
}

void FocusOverlay::paintEvent(QPaintEvent *)
{
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, m_frame);
    }
}

void FocusOverlay::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    Q_EMIT keyPressed(event, &handled);
    if (!handled)
        QWidget::keyPressEvent(event);
}

void FocusOverlay::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void FocusOverlay::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void paintFocusFrame(QPainter &painter, const QRect &rect)
{
    const QRect frame = rect.adjusted(0, 0, -1, -1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(frame);
    painter.restore();
}

} // namespace tintavo
