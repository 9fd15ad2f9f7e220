// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace tintavo {

// A label that tells of every press (a double-click's second press too), move and release, and
// of the keys pressed while it has the keyboard. Pressed, it has the pointer until the last
// button is up: moves and the release keep coming here wherever the pointer goes.
class DragLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DragLabel(const QString &text, QWidget *parent);

Q_SIGNALS:
    // `event` for its button, its place in the label and on the screen.
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    // Set `handled` to keep the key from the label.
    void keyPressed(QKeyEvent *event, bool *handled);
    // A left press and release within the label.
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tintavo
