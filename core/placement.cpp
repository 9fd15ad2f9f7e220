// SPDX-License-Identifier: MIT
#include "core/placement.h"

#include "core/numtext.h"
#include "core/units.h"

namespace tintavo {

// Converts window places between twips and pixels and keeps them on the screen. placeOnScreen()
// turns device-pixel sizes into twips, clamps the place there in single precision and converts it
// back, while the rectangle functions use the fixed factor of 15 and never clamp. A window taller
// than the screen gets a negative top, its bottom edge flush with the screen's.
QPointF clampToScreen(float left, float top, float outerWidth, float outerHeight, float screenWidth, float screenHeight)
{
    if (left < 0)
        left = 0;
    if (left > screenWidth - outerWidth)
        left = screenWidth - outerWidth;
    if (top < 0)
        top = 0;
    if (top > screenHeight - outerHeight)
        top = screenHeight - outerHeight;
    return {left, top};
}

int twipsToPixels(double twipsValue)
{
    return int(roundHalfEven(twipsValue / kTwipsPerPixel));
}

int twipsToDevicePixels(double twipsValue, double devicePixelRatio)
{
    return int(roundHalfEven(twipsValue * devicePixelRatio / kTwipsPerPixel));
}

float devicePixelsToTwips(int devicePixels, double devicePixelRatio)
{
    // Undoes twipsToDevicePixels(): at ratio 1.5, device pixel 7 becomes 70 twips, and 70 * 1.5 /
    // 15 gives 7 again.
    return float(double(devicePixels) * kTwipsPerPixel / devicePixelRatio);
}

QPoint placeOnScreen(std::optional<double> left, double top, QSize outer, QSize screen, double devicePixelRatio)
{
    const auto twipsOf
        = [devicePixelRatio](int devicePixels) { return devicePixelsToTwips(devicePixels, devicePixelRatio); };
    // The missing edge is computed as the clamp computes its right limit, so only a frame wider
    // than the screen starts at a negative left.
    const float wantedLeft = left ? float(*left) : twipsOf(screen.width()) - twipsOf(outer.width());
    const QPointF placed = clampToScreen(wantedLeft, float(top), twipsOf(outer.width()), twipsOf(outer.height()),
        twipsOf(screen.width()), twipsOf(screen.height()));
    return {twipsToDevicePixels(placed.x(), devicePixelRatio), twipsToDevicePixels(placed.y(), devicePixelRatio)};
}

TwipsRect toTwips(const QRect &pixels)
{
    return {double(pixels.x()) * kTwipsPerPixel, double(pixels.y()) * kTwipsPerPixel,
        double(pixels.width()) * kTwipsPerPixel, double(pixels.height()) * kTwipsPerPixel};
}

QRect toPixels(const TwipsRect &r)
{
    return {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height)};
}

QRect previewWindowPos(double mixerLeft, double mixerTop, double previewWidth, double previewHeight)
{
    return {twipsToPixels(mixerLeft - previewWidth), twipsToPixels(mixerTop), twipsToPixels(previewWidth),
        twipsToPixels(previewHeight)};
}

} // namespace tintavo
