// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QtCore/qnamespace.h>

#include <array>
#include <optional>

class QImage;

namespace tintavo {

// A sampled pixel is dark when each of its channels is below 64; the eyedropper then shows its
// light-tipped picture so that it stays visible.
bool isDarkSample(const QColor &sample);

// The pointer's step for an arrow key while picking: one device pixel, ten with Shift, fifty with
// Ctrl, so that the width of a screen is crossed in a few dozen presses; nullopt for any other key.
std::optional<QPoint> pointerStep(int key, Qt::KeyboardModifiers modifiers);

// The sides, in device pixels, of the square a sample averages, smallest first; 1 takes the hot
// spot's own pixel.
inline constexpr std::array<int, 5> kSampleSizes = {1, 3, 5, 9, 15};

// A stored or asked-for side that is one of kSampleSizes, or 1 for anything else.
int validSampleSize(std::optional<double> side);

// The next side up (`steps` > 0) or down, `steps` of them, stopping at 1 and at 15.
int steppedSampleSize(int side, int steps);

// The step of the sample's side for a key while picking: +1 for + (or =, the same key unshifted on
// US keyboards) and -1 for -, on the main keys or the keypad, whatever else is held; nullopt for
// any other key.
std::optional<int> sampleSizeKeyStep(int key);

// The wheel's turns as whole notches, up positive: a mouse reports 120 a notch, a touchpad a little
// at a time, which is kept until it makes a notch.
class WheelNotches
{
public:
    int add(int angleDelta);

private:
    int m_pending = 0;
};

// The square of `side` pixels centred on `hotSpot`, cut to `screen`: what is off the screen has no
// pixels to average. Empty where the hot spot lies off the screen by more than half the side.
QRect sampleSquare(const QPoint &hotSpot, int side, const QRect &screen);

// The mean of the pixels of `image` in `area` (cut to the image), each channel rounded half up:
// averaged as the screen stores them, in sRGB bytes. Black for an empty area.
QColor averageColor(const QImage &image, const QRect &area);

} // namespace tintavo
