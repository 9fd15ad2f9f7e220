// SPDX-License-Identifier: MIT
#include "widgets/focuslabel.h"

#include "widgets/focusoverlay.h"

#include <QPainter>

namespace tintavo {

FocusLabel::FocusLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // A click leaves the keyboard focus where it is.
    setFocusPolicy(Qt::TabFocus);
}

void FocusLabel::paintEvent(QPaintEvent *event)
{
    // The text is painted first, so the frame lies over it.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocusFrame(painter, rect());
    }
}

} // namespace tintavo
