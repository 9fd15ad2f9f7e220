#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tintavo {

// The loupe shows this many screen pixels on a side around the hot spot, each drawn this many
// times larger, with the sampled pixel in the middle.
inline constexpr int kLoupePixels = 15;
inline constexpr int kLoupeZoom = 8;

// Where the loupe goes beside a pointer at `hotSpot` on `screen` (one unit throughout): below
// and to the right by `gap`, flipped to the other side where it would leave the screen, so that
// the hot spot never lies over it and it stays on the screen wherever it fits.
QRect loupePlacement(const QPoint &hotSpot, const QSize &loupe, const QRect &screen, int gap);

// The block of screen pixels read for one sample: kLoupePixels on a side centred on the hot spot,
// moved inside `screen` at its edges. `centre` is where the hot spot's own pixel lies in it.
struct LoupeBlock
{
    QRect rect;
    QPoint centre;
};
LoupeBlock loupeBlock(const QPoint &hotSpot, const QRect &screen);

} // namespace tintavo
