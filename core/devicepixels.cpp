// SPDX-License-Identifier: MIT
#include "core/devicepixels.h"

#include <cmath>

namespace tintavo {

QPoint deviceTopLeft(const QPoint &logical, const QPoint &origin, qreal devicePixelRatio)
{
    return origin + (QPointF(logical - origin) * devicePixelRatio).toPoint();
}

QPoint devicePixelAt(const QPointF &global, const QPoint &origin, qreal devicePixelRatio)
{
    // Far more than the division loses, far less than any fraction a pointer moves by.
    constexpr qreal kSlack = 1e-4;
    const QPointF device = QPointF(origin) + (global - QPointF(origin)) * devicePixelRatio;
    return {int(std::floor(device.x() + kSlack)), int(std::floor(device.y() + kSlack))};
}

QSize deviceSize(const QSize &logical, qreal devicePixelRatio)
{
    return logical * devicePixelRatio;
}

} // namespace tintavo
