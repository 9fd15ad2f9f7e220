// SPDX-License-Identifier: MIT
#pragma once

// The pieces the colour text reader is made of: the CSS tokens of a component list, and the
// colour space arithmetic of the wide spaces and of the gamut mapping.

#include "mixer/colortext.h"
#include "mixer/csscolor.h"

#include <QChar>
#include <QList>
#include <QStringView>

#include <optional>
#include <variant>

namespace tintavo::colortext {

// The gamut mapping's just noticeable difference in OKLab, and how near the chroma search comes.
constexpr double kJustNoticeable = 0.02;
constexpr double kChromaPrecision = 0.0001;

enum class Kind { Number, Percent, Angle, None };

struct Component
{
    Kind kind = Kind::Number;
    // Percentages as written (50 for "50%"), angles in degrees.
    double value = 0;
};

using Failure = ColorTextError;

struct Arguments
{
    QList<Component> channels;
    std::optional<Component> alpha;
    bool legacy = false;
};

bool isBlank(QChar c);
bool isHexDigit(QChar c);
bool allHex(QStringView text);
QList<QStringView> splitAtBlanks(QStringView text);
QStringView trimmedBlanks(QStringView text);
// A CSS number: an optional sign, digits with an optional fraction (or a fraction alone), an
// optional exponent. Stricter than toDouble(), which would also take "inf", "1." or "0x10".
std::optional<double> cssNumber(QStringView text);
std::optional<Component> component(QStringView text);
// "a b c / d" or, where `legacyAllowed`, "a, b, c, d"; `count` components before the alpha.
std::variant<Arguments, Failure> arguments(QStringView inside, bool legacyAllowed, int count);
// A number, or a percentage of `full`; "none" is 0. nullopt for an angle.
std::optional<double> scalar(const Component &c, double full);
// Degrees from an angle or a plain number; "none" is 0. nullopt for a percentage.
std::optional<double> hue(const Component &c);
double opacity(const std::optional<Component> &alpha);
RgbChannels encoded(const RgbChannels &linear);
RgbChannels decoded(const RgbChannels &srgb);
RgbChannels clipped(const RgbChannels &srgb);
bool inGamut(const RgbChannels &srgb);
// Outside by more than the half step that rounding to 0..255 takes in anyway.
bool visiblyOutside(const RgbChannels &srgb);
RgbChannels srgbOfOklch(const OklchColor &lch);
double distanceInOklab(const OklabColor &x, const OklabColor &y);
// Brings a colour into sRGB by lowering its OKLCH chroma, lightness and hue kept, until clipping
// it moves it by less than a just noticeable difference; the clipped colour is the answer.
RgbChannels mappedIntoSrgb(const OklabColor &origin);
// CIE Lab (D50) to linear sRGB: XYZ with the D50 white, adapted to D65 by Bradford's transform.
RgbChannels linearSrgbOfLab(double lightness, double a, double b);
RgbChannels linearSrgbOfDisplayP3(const RgbChannels &p3);

} // namespace tintavo::colortext
