// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace tintavo {

// A small frameless window beside the pointer while picking: the screen around the hot spot
// magnified, the sampled pixel framed, its code below. It never takes the focus or the mouse.
class LoupeWindow : public QWidget
{
    Q_OBJECT
public:
    LoupeWindow();

    // The block of screen pixels (kLoupePixels on a side), where the sample lies in it, and the code.
    void showBlock(const QImage &block, const QPoint &centre, const QString &code);
    // The pixels the sample averages, in the block's pixels, framed from the next block on; a
    // square of one pixel is the sampled pixel's own frame alone.
    void setSampleSquare(const QRect &square) { m_square = square; }

    // Stands beside a pointer at `devicePointer` (device pixels) on the screen the pointer is on,
    // shown where it was hidden. `now`: the move goes to the server at once; otherwise it goes with
    // the next picture.
    void standBeside(const QPoint &devicePointer, bool now);

    // Where the loupe stands on the screen, in the toolkit's units; it has no frame.
    QPoint place() const { return m_place; }
    // The same place in device pixels.
    QRect devicePlace() const;
    // Puts the loupe at `topLeft` at once, shown or hidden.
    void moveNow(const QPoint &topLeft);
    // Puts a shown loupe at `topLeft` together with its next picture, in the same frame: the
    // screen never shows the old picture at the new place. A hidden loupe moves at once.
    void moveWithNextPicture(const QPoint &topLeft);

Q_SIGNALS:
    // A shown loupe is about to leave place() for another.
    void aboutToMove();

protected:
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The block magnified at `dpr`, in device pixels.
    const QImage &magnified(qreal dpr);

    QPoint m_place;
    bool m_placed = false;
    std::optional<QPoint> m_nextPlace;
    QImage m_block;
    QImage m_view;
    QPoint m_centre;
    QRect m_square;
    QString m_code;
};

} // namespace tintavo
