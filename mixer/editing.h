// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/colorstate.h"

#include <QString>

#include <optional>

namespace tintavo {

// The channel value under the pointer during a bar drag: the offset from the bar's left edge in
// the window's pixels, clamped so a drag outside the bar still ends at 0 or 255, as the caption
// text it becomes ("58", "58.5").
QString barValueText(double offsetPixels);

// The step arrows move a channel by 16 and stop at the bounds. Down from 255 goes to 240, not
// 239, so the ladder 0, 16, ..., 240 closes: values on it stay on it or at 255.
QString stepUpText(const QString &caption);
QString stepDownText(const QString &caption);
// All three captions stepped by the arrows' 16: up for a positive `step`, down for a negative one.
ChannelCaptions steppedCaptions(const ChannelCaptions &captions, int step);

// The value a key on a focused channel bar sets, from the bar's current value: Left and Right
// move by 1, Page Up and Page Down by 16, Home and End go to 0 and 255; the result stays within
// 0..255. nullopt for a key the bar does not take.
std::optional<int> barKeyValue(int key, int value);

} // namespace tintavo
