#include "chart/chartplacement.h"

#include <algorithm>

namespace tintavo {

namespace {

// Start of a span of the given length, moved as little as it takes to lie within [low, high);
// the low end wins when the span is longer than the room.
int keptWithin(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRect chartPlacement(QSize chart, const QRect &keepClear, const QRect &screen)
{
    const int screenEnd = screen.x() + screen.width();
    const int roomLeft = keepClear.x() - screen.x();
    const int roomRight = screenEnd - (keepClear.x() + keepClear.width());
    int left = 0;
    if (roomRight >= roomLeft && roomRight >= chart.width())
        left = keepClear.x() + keepClear.width();
    else if (roomLeft >= chart.width())
        left = keepClear.x() - chart.width();
    else
        left
            = keptWithin(keepClear.x() + (keepClear.width() - chart.width()) / 2, chart.width(), screen.x(), screenEnd);
    const int top = keptWithin(keepClear.y() + (keepClear.height() - chart.height()) / 2, chart.height(), screen.y(),
        screen.y() + screen.height());
    return QRect(QPoint(left, top), chart);
}

} // namespace tintavo
