// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

namespace tintavo {

// A bar whose rows are those of a picture stretched smoothly to the bar's height in device
// pixels, and alike across its width: the same pixels as the picture scaled to the bar's whole
// size, painted as a fill a row without scaling anything when the bar's width changes. The rows
// are worked out again only when the height in device pixels does; a bar grown repaints only
// what it gained.
class ChannelBar : public QWidget
{
    Q_OBJECT
public:
    ChannelBar(const QImage &picture, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QList<QColor> m_rows;
};

} // namespace tintavo
