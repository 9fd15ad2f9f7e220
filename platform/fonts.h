// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace tintavo::platform {

// The window designs name Japanese desktop fonts; where those are not installed, the toolkit is
// told which installed fonts stand in for them: for Japanese texts Japanese faces (IPA, Noto CJK,
// VL, Takao), so that they never fall back to a font without Japanese glyphs; for an interface in
// another language Latin faces (Liberation, DejaVu), so that no Japanese face is loaded for it.
void installFontSubstitutes(bool japaneseTexts);

// A font of the design: family and size in points.
QFont fontInPoints(const QString &family, double pointSize);

} // namespace tintavo::platform
