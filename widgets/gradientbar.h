// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRgb>
#include <QWidget>

namespace tintavo {

// A track that shows where a drag along it leads: one colour a column of device pixels from the
// left edge, hatched where the colour is only the nearest one the screen can show, and a mark
// across it where the current value lies.
class GradientBar : public QWidget
{
    Q_OBJECT
public:
    explicit GradientBar(QWidget *parent);

    // How many columns setColumns() takes: the bar's width in device pixels.
    int deviceColumns() const;
    // `colors` from the left edge, one a device column; `hatched` says which of them to hatch.
    void setColumns(const QList<QRgb> &colors, const QList<bool> &hatched);
    // The mark `offset` pixels from the left edge.
    void setMark(double offset);
    // The colour of the column under `x` pixels from the left edge, hatching left out.
    QRgb colorAt(int x) const;

    // The hatch over an out-of-gamut colour: darker on light colours, lighter on dark ones.
    static QRgb hatchOver(QRgb color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRgb> m_colors;
    QList<bool> m_hatched;
    double m_mark = 0;
};

} // namespace tintavo
