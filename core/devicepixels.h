// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

namespace tintavo {

// The toolkit scales each screen about its own top left corner, which keeps its place in device
// pixels: a point `logical` on a screen whose top left is `origin` (the same in both units) and
// whose factor is `devicePixelRatio` lies at origin + (logical - origin) * devicePixelRatio.

// Where the toolkit puts a window's top left given in its units: rounded to the nearest device
// pixel, as the toolkit rounds its own moves.
QPoint deviceTopLeft(const QPoint &logical, const QPoint &origin, qreal devicePixelRatio);

// The device pixel under an event's global place. The toolkit divides the server's place by the
// factor without rounding, so scaling back gives the pixel again, short only of the last bits of
// the division; a place between pixels (a device that moves by fractions) is on the pixel whose
// area holds it.
QPoint devicePixelAt(const QPointF &global, const QPoint &origin, qreal devicePixelRatio);

// A size in the toolkit's units as the toolkit gives it to the server.
QSize deviceSize(const QSize &logical, qreal devicePixelRatio);

} // namespace tintavo
