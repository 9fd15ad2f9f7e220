// SPDX-License-Identifier: MIT
#include "chart/chartplacement.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace tintavo {

namespace {

// Start of a span of the given length, moved as little as it takes to lie within [low, high);
// the low end wins when the span is longer than the room.
int keptWithin(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

// One axis of the placement: across (x, widths) or down (y, heights).
struct Axis
{
    bool across;
    int start(const QRect &r) const { return across ? r.x() : r.y(); }
    int length(const QRect &r) const { return across ? r.width() : r.height(); }
    int length(QSize s) const { return across ? s.width() : s.height(); }
    int end(const QRect &r) const { return start(r) + length(r); }
};

// The nearest place to the mixer (keepClear's first rectangle) that lies against one of the
// windows along `axis`, wholly on the screen and clear of every window; centred on the mixer the
// other way as far as the screen allows. Two places as near: the one on the mixer's side with
// more room, the right or lower one when the room is the same.
std::optional<QRect> nearestClearPlace(QSize chart, const QList<QRect> &keepClear, const QRect &screen, Axis axis)
{
    const Axis other {!axis.across};
    const QRect &mixer = keepClear.front();
    const int otherStart = keptWithin(other.start(mixer) + (other.length(mixer) - other.length(chart)) / 2,
        other.length(chart), other.start(screen), other.end(screen));
    const int length = axis.length(chart);
    const bool farSideFirst = axis.end(screen) - axis.end(mixer) >= axis.start(mixer) - axis.start(screen);
    std::optional<QRect> best;
    int bestRank = INT_MAX;
    for (const QRect &window : keepClear) {
        for (const int start : {axis.end(window), axis.start(window) - length}) {
            if (start < axis.start(screen) || start + length > axis.end(screen))
                continue;
            const QRect placed
                = axis.across ? QRect(QPoint(start, otherStart), chart) : QRect(QPoint(otherStart, start), chart);
            if (std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect &r) { return r.intersects(placed); }))
                continue;
            const bool farSide = start >= axis.end(mixer);
            const int gap = std::max(0, farSide ? start - axis.end(mixer) : axis.start(mixer) - (start + length));
            const int rank = 2 * gap + (farSide == farSideFirst ? 0 : 1);
            if (rank < bestRank) {
                bestRank = rank;
                best = placed;
            }
        }
    }
    return best;
}

} // namespace

QRect chartPlacement(QSize chart, const QList<QRect> &keepClear, const QRect &screen)
{
    // Above or below is tried only to keep clear of more windows than the mixer: beside the mixer
    // alone or centred on it is where its chart has always opened.
    for (qsizetype count = keepClear.size(); count > 0; --count) {
        const QList<QRect> windows = keepClear.first(count);
        if (const auto placed = nearestClearPlace(chart, windows, screen, Axis {true}))
            return *placed;
        if (count > 1) {
            if (const auto placed = nearestClearPlace(chart, windows, screen, Axis {false}))
                return *placed;
        }
    }
    const QRect mixer = keepClear.isEmpty() ? screen : keepClear.front();
    const int left = keptWithin(
        mixer.x() + (mixer.width() - chart.width()) / 2, chart.width(), screen.x(), screen.x() + screen.width());
    const int top = keptWithin(
        mixer.y() + (mixer.height() - chart.height()) / 2, chart.height(), screen.y(), screen.y() + screen.height());
    return QRect(QPoint(left, top), chart);
}

} // namespace tintavo
