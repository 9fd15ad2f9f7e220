// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace tintavo {

// The range of scale factors (QT_SCALE_FACTOR) the mixer window is still seen at: below a quarter
// it shrinks to a speck, above eight it is wider than most screens. Outside it no window appears
// at all (0, 1e9) or one appears at a nonsense place (-1).
inline constexpr double kSmallestScaleFactor = 0.25;
inline constexpr double kLargestScaleFactor = 8.0;

// The factor a QT_SCALE_FACTOR text asks for, if it is a number in that range ("1.5", " 2 ",
// "1e0"); nullopt for anything else ("0", "-1", "1e9", "abc", "inf", "").
std::optional<double> usableScaleFactor(const QString &text);

// The font resolution (QT_FONT_DPI) the toolkit scales the window by, against 96: the same range
// of factors, in whole dots per inch. 100000 gave a window of 32767 by 32767 pixels.
inline constexpr int kSmallestFontDpi = 24;
inline constexpr int kLargestFontDpi = 768;

// Whether a QT_FONT_DPI text is a whole number in that range, read as the toolkit reads it
// ("96", "0x60"); "0", "-96", "100000", "96.5" and "abc" are not.
bool usableFontDpi(const QString &text);

// Whether every factor of a QT_SCREEN_SCALE_FACTORS text, one a screen, either alone or after a
// screen's name ("1.5;2", "DP-1=2;HDMI-1=1"), is a usable scale factor. Empty entries are
// passed over, as the toolkit passes them over.
bool usableScreenScaleFactors(const QString &text);

} // namespace tintavo
