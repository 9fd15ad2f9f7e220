// SPDX-License-Identifier: MIT
#include "mixer/loupe.h"

#include <algorithm>

namespace tintavo {

// Works out where the loupe stands, which device pixels it covers, which pixels are read for it
// and how long a read waits after it has moved away. loupePlace() finds the pointer's screen,
// converts to the toolkit's units and lets loupePlacement() pick the side, each axis flipping on
// its own. LoupeTrail remembers the places left and derives the wait from them.
QRect loupePlacement(const QPoint &hotSpot, const QSize &loupe, const QRect &screen, int gap)
{
    int x = hotSpot.x() + gap;
    if (x + loupe.width() > screen.x() + screen.width())
        x = hotSpot.x() - gap - loupe.width();
    int y = hotSpot.y() + gap;
    if (y + loupe.height() > screen.y() + screen.height())
        y = hotSpot.y() - gap - loupe.height();
    return {QPoint(x, y), loupe};
}

QPoint loupePlace(const QPoint &devicePointer, const QSize &loupe, std::span<const LoupeScreen> screens)
{
    if (screens.empty())
        return devicePointer + QPoint(kLoupeGap, kLoupeGap);
    // A pointer on the edge two screens share belongs to the later one.
    const LoupeScreen *on = &screens.front();
    for (const LoupeScreen &screen : screens) {
        if (QRectF(screen.deviceOrigin, screen.geometry.size() * screen.devicePixelRatio).contains(devicePointer))
            on = &screen;
    }
    // At a ratio of 1.5, a pointer 150 device pixels from the screen's left edge lies 100 units
    // from it.
    const QPointF fromOrigin = QPointF(devicePointer - on->deviceOrigin) / on->devicePixelRatio;
    const QPoint logical = on->geometry.topLeft() + fromOrigin.toPoint();
    return loupePlacement(logical, loupe, on->geometry, kLoupeGap).topLeft();
}

QRect devicePlace(const QRect &logical, qreal devicePixelRatio, const QPoint &origin)
{
    // With origin 100, ratio 1.5, left 111 and width 10, the edges fall at 116.5 and 131.5, which
    // widen to 116 and 132.
    const QPointF topLeft = QPointF(origin) + QPointF(logical.topLeft() - origin) * devicePixelRatio;
    return QRectF(topLeft, QSizeF(logical.size()) * devicePixelRatio).toAlignedRect();
}

LoupeBlock loupeBlock(const QPoint &hotSpot, const QRect &screen)
{
    const int half = kLoupePixels / 2;
    QRect rect(hotSpot - QPoint(half, half), QSize(kLoupePixels, kLoupePixels));
    // A screen smaller than the block cannot hold it, so the block stays centred on the hot spot.
    if (screen.width() >= kLoupePixels && screen.height() >= kLoupePixels) {
        if (rect.left() < screen.left())
            rect.moveLeft(screen.left());
        if (rect.right() > screen.right())
            rect.moveRight(screen.right());
        if (rect.top() < screen.top())
            rect.moveTop(screen.top());
        if (rect.bottom() > screen.bottom())
            rect.moveBottom(screen.bottom());
    }
    // Taken after the shift: a hot spot 3 pixels from the screen's left edge gets x 3 instead of
    // the middle's 7.
    return {rect, hotSpot - rect.topLeft()};
}

void LoupeTrail::left(const QRect &place, qint64 now)
{
    // Entries this old can no longer delay a read; dropping them here keeps the list short.
    std::erase_if(m_places, [now](const Place &p) { return now - p.leftAt >= kRedrawMilliseconds; });
    m_places.push_back({place, now});
}

qint64 LoupeTrail::waitBeforeReading(const QRect &rect, qint64 now) const
{
    qint64 wait = 0;
    for (const Place &p : m_places) {
        // A place left 20 ms ago asks for 30 ms more. An expired one gives zero or less and loses
        // to the starting 0.
        if (p.rect.intersects(rect))
            wait = std::max(wait, p.leftAt + kRedrawMilliseconds - now);
    }
    return wait;
}

} // namespace tintavo
