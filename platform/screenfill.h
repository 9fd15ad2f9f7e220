// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRegion>

class QWidget;

namespace tintavo::platform {

// Puts a plain colour on the screen at once over `area` (in the widget's coordinates, clipped to
// the widget): two requests to the X server, sent without waiting for anything, where the
// toolkit's own drawing would first paint the whole widget into the window's picture and could
// wait for the server to finish with that picture. The widget is then marked for drawing, and the
// caller's paint must give the same pixels there, so that the next frame only confirms what the
// screen already shows.
// At any scale the fill covers the device pixels the widget's paint covers there, and at any
// TrueColor depth it is the pixel the paint stores.
// False, with nothing drawn, where this cannot be done: without an X server, on a window that is
// not TrueColor, or on a widget not on the screen. The caller then draws through the toolkit.
bool fillAhead(QWidget *widget, const QRegion &area, const QColor &color);

} // namespace tintavo::platform
