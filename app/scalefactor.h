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

} // namespace tintavo
