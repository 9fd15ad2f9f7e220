#pragma once

#include <QRect>
#include <QSize>

namespace tintavo {

// Where the chart opens, as its outer rectangle in pixels, given its outer size, the outer
// rectangle of the window to keep clear of (the mixer, which stays on top and would cover it) and
// the screen's available area. Beside that window on the side with more room, when the chart fits
// there; otherwise as near centred on it across as the screen allows. Down, centred on the
// window's middle as far as the screen allows. A chart larger than the screen starts at the
// screen's left or top edge.
QRect chartPlacement(QSize chart, const QRect &keepClear, const QRect &screen);

} // namespace tintavo
