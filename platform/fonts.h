// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace tintavo::platform {

// The window designs name Japanese desktop fonts; where those are not installed, the toolkit is
// told which installed fonts stand in for them (IPA, Noto CJK, VL, Takao), so the Japanese texts
// never fall back to a font without Japanese glyphs.
void installFontSubstitutes();

// A font of the design: family and size in points.
QFont fontInPoints(const QString &family, double pointSize);

} // namespace tintavo::platform
