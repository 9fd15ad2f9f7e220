// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/notation.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tintavo {

// The colour as CSS writes it in the rgb(), hsl() and oklch() functions, and the nearest of the 140
// named colours. Channels in and out are whole numbers 0 to 255; inside, sRGB channels run from 0.0
// (none) to 1.0 (full), gamma-encoded unless the name says linear.

struct RgbChannels
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

// OKLab: lightness from 0.0 (black) to 1.0 (white); a (green to red) and b (blue to yellow) stay
// within about -0.32 to +0.32 for sRGB colours, both 0 for greys.
struct OklabColor
{
    double lightness = 0;
    double a = 0;
    double b = 0;
};

// OKLab in polar form: chroma the distance from the grey axis (0 to about 0.32 for sRGB), hue the
// angle of (a, b) in degrees, 0 <= hue < 360; a grey's hue is 0.
struct OklchColor
{
    double lightness = 0;
    double chroma = 0;
    double hue = 0;
};

// Hue in degrees, 0 <= hue < 360 (0 for greys); saturation and lightness from 0.0 to 1.0.
struct HslColor
{
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

// The sRGB transfer curve and its inverse, mirrored for negative values so that colours just outside
// the gamut survive the trip.
double srgbToLinear(double channel);
double linearToSrgb(double linear);

// Through CIE XYZ (D65), with the matrices CSS uses: sRGB's from its primaries, OKLab's as published
// by its author and recomputed for that white point.
OklabColor linearSrgbToOklab(const RgbChannels &linear);
RgbChannels oklabToLinearSrgb(const OklabColor &lab);
// CIE XYZ with the D65 white (Y of white 1.0) to linear sRGB, unclamped.
RgbChannels xyzToLinearSrgb(double x, double y, double z);

OklabColor oklabOfChannels(int red, int green, int blue);

OklchColor oklabToOklch(const OklabColor &lab);
OklabColor oklchToOklab(const OklchColor &lch);

HslColor rgbToHsl(const RgbChannels &rgb);
RgbChannels hslToRgb(const HslColor &hsl);

// A channel of 0.0 to 1.0 as a whole number 0 to 255, halves up; values outside clamp to the ends.
int channelByte(double channel);

// Fewest decimals per component that bring every one of the 16,777,216 colours back exactly from
// the text (scripts/css-roundtrip.sh finds and checks them). Chroma needs five: with four,
// rgb(3 197 208) misses even with lightness and hue unrounded: a step of red there moves the
// chroma by only 0.00009, less than twice the 0.00005 that four decimals can be off.
inline constexpr int kHslHueDecimals = 1;
inline constexpr int kHslPercentDecimals = 1;
inline constexpr int kOklchLightnessDecimals = 2;
inline constexpr int kOklchChromaDecimals = 5;
inline constexpr int kOklchHueDecimals = 2;

// `value` rounded to `decimals` decimals, halves up, trailing zeros and a lone point dropped,
// never "-0".
QString shortDecimalText(double value, int decimals);
// A hue in degrees as shortDecimalText() writes it, one that rounds up to 360 written 0.
QString hueText(double hue, int decimals);

// "rgb(58 110 165)": whole channels, spaces between them.
QString cssRgbText(int red, int green, int blue);
// "hsl(210.8 48% 43.7%)": hue in degrees, saturation and lightness in percent; a grey's hue is
// written 0.
QString cssHslText(int red, int green, int blue);
// "oklch(52.8% 0.10358 251.54)": lightness in percent, chroma, hue in degrees; where the written
// chroma is 0 (every grey) the hue is "none".
QString cssOklchText(int red, int green, int blue);

// The channels a text of the form above stands for, rounded to whole numbers and clamped to 0 to
// 255. Blanks may be repeated, the function name may be in any case, a hue may be "none" or any
// number of degrees, oklch()'s lightness may also be a plain number 0 to 1. Anything else gives
// nullopt.
std::optional<Channels> parseCssRgb(QStringView text);
std::optional<Channels> parseCssHsl(QStringView text);
std::optional<Channels> parseCssOklch(QStringView text);

struct NearestNamed
{
    // The colour string number less one: 0 is aliceblue, 139 lightyellow.
    int index = 0;
    QString name;
    // Euclidean distance in OKLab, 0 for an exact match.
    double distance = 0;
    // The channels are exactly those of the named colour.
    bool exact = false;
};

// The named colour nearest in OKLab. Where two names share a colour (aqua and cyan, fuchsia and
// magenta) the one earlier in the chart's numbering wins.
NearestNamed nearestNamedColor(int red, int green, int blue);

// "steelblue, ΔE 0.021" (three decimals; "ΔE < 0.001" below 0.0005), or "steelblue, 一致" ("exact",
// in the interface's language) for the named colour itself. The name is the same in every language.
QString nearestNamedText(const NearestNamed &nearest);

} // namespace tintavo
