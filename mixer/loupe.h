// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <span>
#include <vector>

namespace tintavo {

// The loupe shows this many screen pixels on a side around the hot spot, each drawn this many
// times larger, with the sampled pixel in the middle.
inline constexpr int kLoupePixels = 15;
inline constexpr int kLoupeZoom = 8;

// Where the loupe goes beside a pointer at `hotSpot` on `screen` (one unit throughout): below
// and to the right by `gap`, flipped to the other side where it would leave the screen, so that
// the hot spot never lies over it and it stays on the screen wherever it fits.
QRect loupePlacement(const QPoint &hotSpot, const QSize &loupe, const QRect &screen, int gap);

// How far the loupe stands from the pointer, in the toolkit's units.
inline constexpr int kLoupeGap = 24;

// A screen as the toolkit gives it: its place in the toolkit's units, how many device pixels
// make one of them, and where its top left lies in device pixels. The toolkit scales each screen
// about its own top left, which keeps its place (`geometry.topLeft()`); a still of the whole
// desktop scales all of it about the desktop's corner instead.
struct LoupeScreen
{
    QRect geometry;
    qreal devicePixelRatio = 1.0;
    QPoint deviceOrigin;
};

// Where the loupe's top left goes, in the toolkit's units, beside a pointer at `devicePointer`
// (device pixels, as the screen reader tells it): placed by loupePlacement() on the last of
// `screens` whose device pixels hold the pointer, or on the first (the primary) where none does.
QPoint loupePlace(const QPoint &devicePointer, const QSize &loupe, std::span<const LoupeScreen> screens);

// A place in the toolkit's units as device pixels at `devicePixelRatio`, scaled about `origin`
// (a point the same in both units) and widened to whole pixels.
QRect devicePlace(const QRect &logical, qreal devicePixelRatio, const QPoint &origin = {});

// The block of screen pixels read for one sample: kLoupePixels on a side centred on the hot spot,
// moved inside `screen` at its edges. `centre` is where the hot spot's own pixel lies in it.
struct LoupeBlock
{
    QRect rect;
    QPoint centre;
};
LoupeBlock loupeBlock(const QPoint &hotSpot, const QRect &screen);

// Where the loupe moves off a window that draws itself (most programs' windows, ours too), the
// screen keeps the loupe's pixels until that window's program has drawn it again; the server draws
// only the desktop and plain windows at once. A program asked to draw answers within this time.
inline constexpr int kRedrawMilliseconds = 50;

// The places the loupe has left in the last kRedrawMilliseconds (device pixels, times in ms from
// any fixed start), so that a read there can wait until the windows under them are drawn again.
class LoupeTrail
{
public:
    void left(const QRect &place, qint64 now);
    // How many ms a read of `rect` at `now` waits for the windows the loupe lately covered there;
    // 0 where it never stood or left long enough ago.
    qint64 waitBeforeReading(const QRect &rect, qint64 now) const;

private:
    struct Place
    {
        QRect rect;
        qint64 leftAt;
    };
    std::vector<Place> m_places;
};

} // namespace tintavo
