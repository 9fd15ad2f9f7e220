// SPDX-License-Identifier: MIT
#include "preview/layout.h"

#include <algorithm>
#include <cstdint>

namespace tintavo {

namespace {

// Qt's largest widget, 2^24 - 1 pixels, in twips. No window can be larger, so a larger size is
// taken as this one.
constexpr std::int64_t kMaxWindowTwips = ((std::int64_t(1) << 24) - 1) * 15;

} // namespace

QPoint PreviewLayout::labelPlace(int index) const
{
    return {index / 6 * columnStep + leftMargin, index % 6 * rowStep + topMargin};
}

PreviewLayout previewLayout(int outerWidth, int outerHeight)
{
    // The steps used to be held in 16 bits and wrapped to negative places for windows above
    // 40,959 twips high (2,730 pixels, within reach of a large screen). They are worked out in
    // 64 bits from the clamped size instead; at the largest size the farthest label place is about
    // 200 million twips, well inside an int. Whole numbers (9 W / 30 for W * 0.9 / 3) give the
    // exact floors, with none of the rounding doubts of the decimal factors.
    const std::int64_t w = std::clamp<std::int64_t>(outerWidth, 0, kMaxWindowTwips);
    const std::int64_t h = std::clamp<std::int64_t>(outerHeight, 0, kMaxWindowTwips);
    PreviewLayout layout;
    // Below 180 twips (12 pixels) the size would be 0 points, which no font can take.
    layout.fontSize = int(std::max<std::int64_t>(w / 180, 1));
    layout.columnStep = int(w * 9 / 30);
    layout.rowStep = int(h * 9 / 60);
    layout.leftMargin = int(w / 20);
    layout.topMargin = int(h / 20);
    return layout;
}

} // namespace tintavo
