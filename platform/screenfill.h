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
// False, with nothing drawn, where this cannot be done: without an X server, on a scaled display,
// on a window whose pixels are not 8 bits a channel, or on a widget not on the screen. The caller
// then draws through the toolkit.
bool fillAhead(QWidget *widget, const QRegion &area, const QColor &color);

} // namespace tintavo::platform
