// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QSharedPointer>

class QTextLayout;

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
    // channel's value lies over the coloured part of its bar. `picture` is what lies under it, its
    // rows stretched smoothly to the area's height in device pixels as a ChannelBar shows them, and
    // `area` is where it lies in the label: the text over each device row is drawn in a shade of
    // the text colour that reads on it (readableOn()). An empty area draws the whole text in its
    // own colour.
    void setBackdropPicture(const QImage &picture);
    // The same from the colours of its rows, from its top row down.
    void setBackdropRows(const QList<QColor> &rows);
    void setBackdropArea(const QRect &area);
    // As setText(), but only where the old text and the new one lie is drawn again: a value
    // changes at every move of a pick, and what lies around its text stays as it was.
    void changeText(const QString &text);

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
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool drawsPlainText() const;
    void paintTextOverBackdrop(const QRect &backdrop);
    void drawText(QPainter &painter, const QColor &color);
    // text() laid out as the plain label lays it out for drawing, kept for the next paint of the
    // same text; null where the label's text or alignment is drawn only by the style.
    QTextLayout *laidOutText(const QFont &font);
    // Where text() is drawn, with room for glyphs that reach past their line's box. Laid out once a
    // text for the label's size and font: a value takes at most 256 texts.
    QRect textBox();

    QImage m_backdropPicture;
    QRect m_backdropArea;
    // The shade for each device row of the area, worked out for m_shadesOf, the text colour at the
    // last paint, and for the area's height in device pixels then: a pick repaints the values at
    // every move.
    QList<QColor> m_rowShades;
    QColor m_shadesOf;
    QHash<QString, QRect> m_textBoxes;
    QHash<QString, QSharedPointer<QTextLayout>> m_layouts;
    Qt::Alignment m_textBoxesAlignment;
};

} // namespace tintavo
