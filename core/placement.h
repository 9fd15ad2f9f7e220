// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>

#include <optional>

namespace tintavo {

// The stored left and top edges (twips) kept inside the primary screen, given the window's outer
// size and the screen's size in twips. Left is checked against 0 before the right edge, so a window
// wider than the screen ends flush with the right edge.
QPointF clampToScreen(
    float left, float top, float outerWidth, float outerHeight, float screenWidth, float screenHeight);

// Twips to pixels with the fixed factor of 15, rounding halves to even.
int twipsToPixels(double twipsValue);

// The stored place is in twips of the toolkit's scaled pixels (15 to one), while the screen and the
// frame the window manager draws are whole device pixels; at a device pixel ratio other than 1 the
// frame's width need not be a whole number of scaled pixels. Places are therefore worked out in
// device pixels, and a device pixel becomes 15 / ratio twips, so that a place stored at the close
// comes back at the same device pixel at the next start.
int twipsToDevicePixels(double twipsValue, double devicePixelRatio);
float devicePixelsToTwips(int devicePixels, double devicePixelRatio);

// The frame's top left, in device pixels from the screen's corner, for a stored place (twips)
// kept inside a screen of `screen` device pixels with clampToScreen(); the frame is `outer`
// device pixels. With no left edge stored (a first run) the frame ends at the screen's right edge.
QPoint placeOnScreen(std::optional<double> left, double top, QSize outer, QSize screen, double devicePixelRatio);

// A pixel rectangle in twips with the fixed factor, and back to pixels.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};
TwipsRect toTwips(const QRect &pixels);
QRect toPixels(const TwipsRect &r);

// The place the preview window is shown at: its right edge on the mixer window's left edge, its
// top level with the mixer's top, keeping its size. Outer geometry in twips in, the outer
// rectangle in pixels out (each value divided by 15, halves to even); never clamped to the
// screen, so a mixer at the left edge puts the preview at a negative x.
QRect previewWindowPos(double mixerLeft, double mixerTop, double previewWidth, double previewHeight);

} // namespace tintavo
