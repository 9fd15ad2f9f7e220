// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRgb>
#include <QWidget>

#include <functional>

namespace tintavo {

// A track that shows where a drag along it leads: one colour a column of device pixels from the
// left edge, hatched where the colour is only the nearest one the screen can show, and a mark
// across it where the current value lies.
class GradientBar : public QWidget
{
    Q_OBJECT
public:
    explicit GradientBar(QWidget *parent);

    // How many columns a track's colours take: the bar's width in device pixels.
    int deviceColumns() const;
    // Fills `colors` from the left edge, one a device column, and `hatched`, which of them to hatch.
    using Columns = std::function<void(int columns, QList<QRgb> *colors, QList<bool> *hatched)>;
    // The colours to show, worked out when the track is next painted and kept until they are set
    // again: a pick or a drag changes them many times for each frame the screen shows.
    void setColumns(Columns columns);
    // The mark `offset` pixels from the left edge.
    void setMark(double offset);

    // The hatch over an out-of-gamut colour: darker on light colours, lighter on dark ones.
    static QRgb hatchOver(QRgb color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Columns m_columns;
    // The colours m_columns gave, empty until the track is painted after they were set.
    QList<QRgb> m_colors;
    QList<bool> m_hatched;
    double m_mark = 0;
};

} // namespace tintavo
