// SPDX-License-Identifier: MIT
#include "mixer/stillplace.h"

#include "mixer/loupe.h"

#include <algorithm>
#include <cmath>

namespace tintavo {

QRect stillSourceRect(const QSize &stillSize, const QRect &desktop, const QRect &screen)
{
    if (stillSize.isEmpty() || desktop.isEmpty())
        return {};
    // The still's own scale, width and height apart: a portal may give the desktop at the
    // largest screen's scale, or at the scale of none of them.
    const qreal sx = qreal(stillSize.width()) / desktop.width();
    const qreal sy = qreal(stillSize.height()) / desktop.height();
    const QPoint offset = screen.topLeft() - desktop.topLeft();
    const QRectF part(offset.x() * sx, offset.y() * sy, screen.width() * sx, screen.height() * sy);
    return part.toAlignedRect().intersected(QRect(QPoint(0, 0), stillSize));
}

QPoint stillDevicePoint(const QPointF &local, const QRect &screen, qreal devicePixelRatio)
{
    const QRect device = devicePlace(screen, devicePixelRatio);
    // Rounded down, not to the nearest: the place 10.75 at ratio 2 is within device pixel 21.
    const int x = int(std::floor(local.x() * devicePixelRatio));
    const int y = int(std::floor(local.y() * devicePixelRatio));
    return device.topLeft() + QPoint(std::clamp(x, 0, device.width() - 1), std::clamp(y, 0, device.height() - 1));
}

} // namespace tintavo
