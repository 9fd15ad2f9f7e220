#include "mixer/loupe.h"

namespace tintavo {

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

LoupeBlock loupeBlock(const QPoint &hotSpot, const QRect &screen)
{
    const int half = kLoupePixels / 2;
    QRect rect(hotSpot - QPoint(half, half), QSize(kLoupePixels, kLoupePixels));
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
    return {rect, hotSpot - rect.topLeft()};
}

} // namespace tintavo
