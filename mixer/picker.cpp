// SPDX-License-Identifier: MIT
#include "mixer/picker.h"

#include <QImage>

#include <algorithm>

namespace tintavo {

// Does the arithmetic of picking a colour from the screen: keys become pointer steps, wheel turns
// become whole notches, sample sizes move along a fixed list, and the pixels of a square become
// one mean colour. Only the wheel counter keeps something between calls; the other functions
// depend on their arguments alone. A sample counts as dark when all three channels are below 64.
bool isDarkSample(const QColor &sample)
{
    return sample.red() < 64 && sample.green() < 64 && sample.blue() < 64;
}

std::optional<QPoint> pointerStep(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl is tested first, so with Ctrl and Shift both held the step is 50, not 10.
    const int step = (modifiers & Qt::ControlModifier) ? 50 : (modifiers & Qt::ShiftModifier) ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
        return QPoint(-step, 0);
    case Qt::Key_Right:
        return QPoint(step, 0);
    case Qt::Key_Up:
        return QPoint(0, -step);
    case Qt::Key_Down:
        return QPoint(0, step);
    default:
        return std::nullopt;
    }
}

int validSampleSize(std::optional<double> side)
{
    // The number must equal a listed size exactly; a missing one or one between two sizes falls
    // back to 1.
    if (side && std::find(kSampleSizes.begin(), kSampleSizes.end(), *side) != kSampleSizes.end())
        return int(*side);
    return 1;
}

int steppedSampleSize(int side, int steps)
{
    // An unlisted side starts from 1, so 1 has to stay in the list; otherwise the search would end
    // past the last size.
    const auto at = std::find(kSampleSizes.begin(), kSampleSizes.end(), validSampleSize(side));
    // Steps beyond either end stop at the first or last size and do not wrap round.
    const int index = qBound(0, int(at - kSampleSizes.begin()) + steps, int(kSampleSizes.size()) - 1);
    return kSampleSizes[size_t(index)];
}

std::optional<int> sampleSizeKeyStep(int key)
{
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the + key's own, unshifted, on US keyboards
        return 1;
    case Qt::Key_Minus:
        return -1;
    default:
        return std::nullopt;
    }
}

int WheelNotches::add(int angleDelta)
{
    // A turn back the other way starts afresh, as a notch the other way would.
    if ((m_pending > 0 && angleDelta < 0) || (m_pending < 0 && angleDelta > 0))
        m_pending = 0;
    m_pending += angleDelta;
    // Small turns add up until they make a notch: three of 50 give 150, which is one notch with 30
    // kept for the next call. Division truncates towards zero, so -150 likewise gives -1 and keeps
    // -30.
    const int notches = m_pending / 120;
    m_pending -= notches * 120;
    return notches;
}

QRect sampleSquare(const QPoint &hotSpot, int side, const QRect &screen)
{
    // With side 5 and the hot spot at x = 100 the square covers 98 to 102; at x = 0 on a screen
    // starting there, only 0 to 2 remain.
    const int half = side / 2;
    return QRect(hotSpot - QPoint(half, half), QSize(side, side)) & screen;
}

QColor averageColor(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    // Without a pixel the count would be 0 and the mean would divide by it.
    if (inside.isEmpty())
        return Qt::black;
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    const qint64 count = qint64(inside.width()) * inside.height();
    // Half up: (2 sum + count) / (2 count) is sum / count + 1/2, rounded down.
    const auto mean = [count](qint64 sum) { return int((2 * sum + count) / (2 * count)); };
    return QColor(mean(red), mean(green), mean(blue));
}

} // namespace tintavo
