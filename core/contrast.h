// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>

namespace tintavo {

// Relative luminance of an sRGB colour, from 0.0 (black) to 1.0 (white), as the WCAG 2 contrast
// figures define it.
double relativeLuminance(const QColor &colour);

// The contrast ratio of two colours, from 1.0 (the same) to 21.0 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// Black or white, whichever stands out more on `background`: 4.58:1 at the least (on a
// background of relative luminance 0.179, where both reach the same), 21:1 at the most.
QColor blackOrWhiteOn(const QColor &background);

// The level a ratio reaches for normal-size text: "AAA" from 7:1, "AA" from 4.5:1, else empty.
QString contrastLevel(double ratio);

// "4.52:1": the ratio to two places.
QString contrastRatioText(double ratio);

// "4.52:1 AA", or "2.10:1" where it reaches neither level.
QString contrastFigure(const QColor &text, const QColor &background);

// The same from two relative luminances, for callers that keep them.
QString contrastFigure(double textLuminance, double backgroundLuminance);

// A text colour that reads on `background`: `colour` itself where it reaches `ratio` there,
// otherwise `colour` taken toward white (on a dark background) or black (on a light one) just far
// enough to reach it, so a designed dark grey stays grey and a designed blue stays blue.
QColor readableOn(const QColor &colour, const QColor &background, double ratio = 4.5);

} // namespace tintavo
