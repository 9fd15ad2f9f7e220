// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QLabel>
#include <QList>

namespace tintavo {

// A label that tells of every press (a double-click's second press too), move and release, and
// of the keys pressed while it has the keyboard. Pressed, it has the pointer until the last
// button is up: moves and the release keep coming here wherever the pointer goes.
class DragLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DragLabel(const QString &text, QWidget *parent);

    // Part of the label may lie over something other than its container's plain background, as a
    // channel's value lies over the coloured part of its bar. `rows` are the colours of what lies
    // under it, from its top row down, and `area` is where it lies in the label: the text over it
    // is drawn in a shade of the text colour that reads on each row (readableOn()). An empty area
    // draws the whole text in its own colour.
    void setBackdropRows(const QList<QColor> &rows);
    void setBackdropArea(const QRect &area);

Q_SIGNALS:
    // `event` for its button, its place in the label and on the screen.
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    // Set `handled` to keep the key from the label.
    void keyPressed(QKeyEvent *event, bool *handled);
    // A left press and release within the label.
    void clicked();
    // The second left press of a double-click, after its pressed().
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintTextOverBackdrop(const QRect &backdrop);
    void drawText(QPainter &painter, const QColor &color);

    QList<QColor> m_backdropRows;
    QRect m_backdropArea;
    // The shade for each row, worked out for m_shadesOf, the text colour at the last paint: a pick
    // repaints the values at every move.
    QList<QColor> m_rowShades;
    QColor m_shadesOf;
};

} // namespace tintavo
