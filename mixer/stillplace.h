// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace tintavo {

// Where the screen cannot be read, a pick runs over a still of the whole desktop that the
// desktop's screenshot portal has taken: one picture of all the screens together, `stillSize`
// pixels for `desktop`, the union of the screens' places in the toolkit's units.

// The part of the still that shows `screen` (toolkit units), in the still's own pixels, kept
// inside the still. Empty where the screen lies outside the desktop or the still has no pixels.
QRect stillSourceRect(const QSize &stillSize, const QRect &desktop, const QRect &screen);

// The device pixel under a pointer at `local`, in the toolkit's units inside a window that covers
// `screen` at `devicePixelRatio`: the whole pixel the place falls in, so that each physical pixel
// of a scaled screen can be pointed at, kept on the screen's own device pixels.
QPoint stillDevicePoint(const QPointF &local, const QRect &screen, qreal devicePixelRatio);

} // namespace tintavo
