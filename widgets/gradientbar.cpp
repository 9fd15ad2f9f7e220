// SPDX-License-Identifier: MIT
#include "widgets/gradientbar.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tintavo {

namespace {
// Diagonal stripes two device pixels wide, six apart.
constexpr int kHatchPeriod = 6;
constexpr int kHatchWidth = 2;
} // namespace

GradientBar::GradientBar(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int GradientBar::deviceColumns() const
{
    // paintEvent() takes its width from here too, so colours and columns agree: 101 units at 1.25
    // give 126.
    return int(std::lround(width() * devicePixelRatioF()));
}

void GradientBar::setColumns(Columns columns)
{
    m_columns = std::move(columns);
    m_colors.clear();
    m_hatched.clear();
    update();
}

void GradientBar::setMark(double offset)
{
    if (offset == m_mark)
        return;
    m_mark = offset;
    update();
}

QRgb GradientBar::hatchOver(QRgb color)
{
    // A grey of 200 darkens to 120, a grey of 100 lightens to 177.
    if (qGray(color) >= 128)
        return qRgb(qRed(color) * 3 / 5, qGreen(color) * 3 / 5, qBlue(color) * 3 / 5);
    return qRgb((qRed(color) + 255) / 2, (qGreen(color) + 255) / 2, (qBlue(color) + 255) / 2);
}

void GradientBar::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    const QSize device(deviceColumns(), int(std::lround(height() * dpr)));
    if (device.isEmpty() || !m_columns)
        return;
    // A width or pixel ratio that gives another column count has the colours asked for again; a
    // change of height alone keeps them.
    if (m_colors.size() != device.width()) {
        m_colors.clear();
        m_hatched.clear();
        m_columns(device.width(), &m_colors, &m_hatched);
        if (m_colors.isEmpty())
            return;
    }
    QImage image(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < device.width(); ++x) {
            // Where fewer colours than columns came, the last one fills the rest; a missing hatch
            // flag counts as false.
            const qsizetype column = std::min<qsizetype>(x, m_colors.size() - 1);
            const QRgb color = m_colors[column];
            // Of the first eight columns, row 0 is striped at 0, 1, 6 and 7, row 1 at 0, 5 and 6.
            const bool stripe = m_hatched.value(column) && (x + y) % kHatchPeriod < kHatchWidth;
            row[x] = stripe ? hatchOver(color) : color;
        }
    }
    // The mark: a dark line a pixel wide between two light ones, which shows on any colour.
    const int mark = std::clamp(int(std::lround(m_mark * dpr)), 0, device.width() - 1);
    const int line = std::max(1, int(std::lround(dpr)));
    QPainter imagePainter(&image);
    // With the mark at 0 the left light line falls outside the image and is clipped.
    imagePainter.fillRect(mark - line, 0, line, device.height(), Qt::white);
    imagePainter.fillRect(mark + line, 0, line, device.height(), Qt::white);
    imagePainter.fillRect(mark, 0, line, device.height(), Qt::black);
    imagePainter.end();
    // Set only once the mark is drawn: until then imagePainter counts in device pixels.
    image.setDevicePixelRatio(dpr);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

} // namespace tintavo
