#pragma once

#include <QPointF>
#include <QRect>

namespace tintavo {

// The stored left and top edges (twips) kept inside the primary screen, given the window's outer
// size and the screen's size in twips. Left is checked against 0 before the right edge, so a window
// wider than the screen ends flush with the right edge.
QPointF clampToScreen(
    float left, float top, float outerWidth, float outerHeight, float screenWidth, float screenHeight);

// Twips to pixels with the fixed factor of 15, rounding halves to even.
int twipsToPixels(double twipsValue);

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

} // namespace tintavo
