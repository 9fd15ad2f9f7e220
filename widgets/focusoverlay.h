// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QPainter;

namespace tintavo {

// The frame a focused control we paint ourselves draws just inside `rect`: white dots between
// black ones, so that it shows on every colour the control may have.
void paintFocusFrame(QPainter &painter, const QRect &rect);

// Takes the keyboard focus for the control it lies over, which shows a text that changes at every
// colour change: a label that takes the focus keeps its text in a text document, laid out again
// at each change and drawn in a second frame. It draws the focus frame, tells of the keys pressed
// while it has the focus, and lets the mouse through to the control under it.
class FocusOverlay : public QWidget
{
    Q_OBJECT
public:
    // Lies over `control`, with its parent and place.
    explicit FocusOverlay(QWidget *control);

Q_SIGNALS:
    // Set `handled` to keep the key from the overlay.
    void keyPressed(QKeyEvent *event, bool *handled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Where the control under it draws its own focus frame: inside its border.
    QRect m_frame;
};

} // namespace tintavo
