// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tintavo {

// Where the chart opens, as its outer rectangle in pixels, given its outer size, the outer
// rectangles of the windows to keep clear of (the mixer first, then the preview while it is
// shown: both stay on top and would cover it) and the screen's available area.
// Beside the mixer on the side with more room, when the chart fits there; otherwise as near
// centred on it across as the screen allows. Down, centred on the mixer's middle as far as the
// screen allows. A chart larger than the screen starts at the screen's left or top edge.
// With more windows to keep clear of, the chart takes the place beside them nearest the mixer
// that covers none (on the side with more room when two are as near), or failing that one above
// or below them, centred on the mixer across; where no place is clear of all of them it keeps
// clear of all but the last, and so on down to the mixer alone.
QRect chartPlacement(QSize chart, const QList<QRect> &keepClear, const QRect &screen);

} // namespace tintavo
