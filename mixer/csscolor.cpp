// SPDX-License-Identifier: MIT
#include "mixer/csscolor.h"

#include "core/namedcolortable.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tintavo {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// sRGB's primaries as exact fractions, so that the forward and inverse matrices agree.
constexpr Matrix kLinearSrgbToXyz {{
    {506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218},
    {87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545},
    {7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270},
}};
// The inverse of kLinearSrgbToXyz. The two must change together, or a colour taken there and back
// would drift.
constexpr Matrix kXyzToLinearSrgb {{
    {12831.0 / 3959, -329.0 / 214, -1974.0 / 3959},
    {-851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810},
    {705.0 / 12673, -2585.0 / 12673, 705.0 / 667},
}};
// From XYZ with the D65 white to cone responses, whose cube roots the next step mixes into OKLab.
constexpr Matrix kXyzToLms {{
    {0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
    {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
    {0.0481771893596242, 0.2642395317527308, 0.6335478284694309},
}};
// The inverse of kXyzToLms, applied after the roots have been cubed again.
constexpr Matrix kLmsToXyz {{
    {1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
    {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
    {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816},
}};
// The first row sums to 1 and the other two to 0. Three equal roots, which is what a grey gives,
// therefore come out as that lightness with a and b at 0, apart from rounding.
constexpr Matrix kLmsRootToOklab {{
    {0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
    {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
    {0.0259040424655478, 0.7827717124575296, -0.8086757549230774},
}};
// The first column is all ones: with a and b at 0 each root equals the lightness.
constexpr Matrix kOklabToLmsRoot {{
    {1.0, 0.3963377773761749, 0.2158037573099136},
    {1.0, -0.1055613458156586, -0.0638541728258133},
    {1.0, -0.0894841775298119, -1.2914855480194092},
}};

// Matrix times column vector. In nested calls the inner matrix is applied first.
std::array<double, 3> times(const Matrix &m, const std::array<double, 3> &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// The 256 channel levels in linear light, worked out once: the colour of every call is 8-bit.
const std::array<double, 256> &linearLevels()
{
    static const std::array<double, 256> levels = [] {
        std::array<double, 256> l {};
        for (int i = 0; i < 256; ++i)
            l[i] = srgbToLinear(i / 255.0);
        return l;
    }();
    return levels;
}

// The int channels of the public functions may lie outside a byte. This brings 300 to 255 and -5
// to 0, which also keeps them valid as indices into linearLevels().
int clampedByte(int channel)
{
    return std::clamp(channel, 0, 255);
}

double normalizedHue(double degrees)
{
    const double hue = std::fmod(degrees, 360.0);
    // fmod() keeps the sign of its argument: -30 stays -30 and becomes 330 here, while 725 gives
    // 5.
    return hue < 0 ? hue + 360 : hue;
}

// `value` in steps of the last decimal, halves up. hsl()'s components are fractions of whole
// numbers, so many of them are exact halves, which floating point misses by a hair either way;
// within a billionth of a step counts as the half, so that each half goes up every time.
double roundedSteps(double value, int decimals)
{
    // The result counts steps and is not the rounded value: 12.25 with one decimal gives 123,
    // which the caller divides by 10.
    return std::floor(value * std::pow(10.0, decimals) + 0.5 + 1e-9);
}

// The three components between "name(" and ")", split at blanks; nullopt unless there are three.
std::optional<std::array<QStringView, 3>> components(QStringView text, QStringView name)
{
    text = text.trimmed();
    // Only the letters of the name ignore case. The closing parenthesis is required here, and
    // testing for it before slicing keeps the length below from going negative.
    if (!text.startsWith(name, Qt::CaseInsensitive) || !text.endsWith(u')'))
        return std::nullopt;
    text = text.sliced(name.size(), text.size() - name.size() - 1);
    // The parenthesis must follow the name directly, so "rgba(" does not pass for "rgb".
    if (!text.startsWith(u'('))
        return std::nullopt;
    // Only spaces separate. "1,2,3" stays one part and an alpha after "/" adds more, so both forms
    // are refused by the count.
    const QList<QStringView> parts = text.sliced(1).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    return std::array<QStringView, 3> {parts[0], parts[1], parts[2]};
}

std::optional<double> finiteNumber(QStringView text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number followed by "%", as a fraction: "43.7%" gives 0.437.
std::optional<double> percentage(QStringView text)
{
    if (!text.endsWith(u'%'))
        return std::nullopt;
    const std::optional<double> value = finiteNumber(text.chopped(1));
    if (!value)
        return std::nullopt;
    return *value / 100;
}

// Degrees, or "none" for a hue that does not matter.
std::optional<double> hueDegrees(QStringView text)
{
    if (text.compare(u"none", Qt::CaseInsensitive) == 0)
        return 0.0;
    return finiteNumber(text);
}

// channelByte() cuts each channel to 0 to 255 by itself, so a colour outside sRGB is clipped here
// without a chroma search.
Channels bytesOf(const RgbChannels &rgb)
{
    return {channelByte(rgb.red), channelByte(rgb.green), channelByte(rgb.blue)};
}

// The bytes are kept beside the OKLab values, so that an exact match can be decided on whole
// numbers.
struct NamedLab
{
    int red, green, blue;
    OklabColor lab;
    QString name;
};

const std::array<NamedLab, NamedColorTable::kCount> &namedColorsInOklab()
{
    // Worked out on the first call and then kept. The order is that of NamedColorTable, which
    // makes an index into this array an index into the table as well.
    static const std::array<NamedLab, NamedColorTable::kCount> named = [] {
        const NamedColorTable table;
        std::array<NamedLab, NamedColorTable::kCount> n;
        for (int k = 0; k < NamedColorTable::kCount; ++k) {
            const ColorRecord &r = table[k];
            n[k] = {r.red, r.green, r.blue, oklabOfChannels(r.red, r.green, r.blue), r.colorName};
        }
        return n;
    }();
    return named;
}

} // namespace

// The sRGB curve, straight near 0 and a power above: 0.5 becomes about 0.214. It is mirrored for
// negative input by taking the magnitude and restoring the sign, because pow() of a negative base
// would give NaN.
double srgbToLinear(double channel)
{
    const double magnitude = std::abs(channel);
    if (magnitude <= 0.04045)
        return channel / 12.92;
    return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), channel);
}

// The inverse of srgbToLinear(), mirrored in the same way. Its threshold 0.0031308 is 0.04045 /
// 12.92, the same point seen from the other side.
double linearToSrgb(double linear)
{
    const double magnitude = std::abs(linear);
    if (magnitude <= 0.0031308)
        return linear * 12.92;
    return std::copysign(1.055 * std::pow(magnitude, 1 / 2.4) - 0.055, linear);
}

OklabColor linearSrgbToOklab(const RgbChannels &linear)
{
    const std::array<double, 3> lms
        = times(kXyzToLms, times(kLinearSrgbToXyz, {linear.red, linear.green, linear.blue}));
    // cbrt() takes negative numbers too, which colours outside sRGB can produce here.
    const std::array<double, 3> lab = times(kLmsRootToOklab, {std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2])});
    return {lab[0], lab[1], lab[2]};
}

// Runs the steps of linearSrgbToOklab() backwards, with cubes in place of the roots. The channels
// are not clamped: a strong chroma gives values below 0 or above 1, and the caller has to handle
// them.
RgbChannels oklabToLinearSrgb(const OklabColor &lab)
{
    std::array<double, 3> lms = times(kOklabToLmsRoot, {lab.lightness, lab.a, lab.b});
    for (double &c : lms)
        c = c * c * c;
    const std::array<double, 3> rgb = times(kXyzToLinearSrgb, times(kLmsToXyz, lms));
    return {rgb[0], rgb[1], rgb[2]};
}

// Expects XYZ relative to the D65 white; values for another white must be adapted first.
RgbChannels xyzToLinearSrgb(double x, double y, double z)
{
    const std::array<double, 3> rgb = times(kXyzToLinearSrgb, {x, y, z});
    return {rgb[0], rgb[1], rgb[2]};
}

// Takes the linear levels from the table instead of computing three powers per call; channels
// outside 0 to 255 are clamped.
OklabColor oklabOfChannels(int red, int green, int blue)
{
    const std::array<double, 256> &level = linearLevels();
    return linearSrgbToOklab({level[clampedByte(red)], level[clampedByte(green)], level[clampedByte(blue)]});
}

OklchColor oklabToOklch(const OklabColor &lab)
{
    const double chroma = std::hypot(lab.a, lab.b);
    // A chroma of 0 has no hue, and 0 is given for it. atan2() answers from -180 to 180 degrees,
    // so an angle of -90 is turned into 270.
    const double hue = chroma == 0 ? 0.0 : normalizedHue(std::atan2(lab.b, lab.a) * 180 / std::numbers::pi);
    return {lab.lightness, chroma, hue};
}

// A chroma of 0 gives a and b of 0 whatever the hue.
OklabColor oklchToOklab(const OklchColor &lch)
{
    const double angle = lch.hue * std::numbers::pi / 180;
    return {lch.lightness, lch.chroma * std::cos(angle), lch.chroma * std::sin(angle)};
}

// Expects channels from 0 to 1. For 0.2, 0.4, 0.6 the spread is 0.4 and the lightness 0.4, the
// saturation 0.4 / 0.8 = 0.5, and with blue the largest the sector is -0.5 + 4 = 3.5, a hue of
// 210.
HslColor rgbToHsl(const RgbChannels &rgb)
{
    const double max = std::max({rgb.red, rgb.green, rgb.blue});
    const double min = std::min({rgb.red, rgb.green, rgb.blue});
    const double d = max - min;
    const double lightness = (max + min) / 2;
    // Greys leave before the divisions: the spread is 0, and for black and white the divisor of
    // the saturation would be 0 too.
    if (d == 0)
        return {0, 0, lightness};
    const double saturation = d / (1 - std::abs(2 * lightness - 1));
    double sector;
    // When two channels share the maximum, either branch gives the same hue: red equal to green
    // yields sector 1 both ways.
    if (max == rgb.red)
        sector = (rgb.green - rgb.blue) / d;
    else if (max == rgb.green)
        sector = (rgb.blue - rgb.red) / d + 2;
    else
        sector = (rgb.red - rgb.green) / d + 4;
    return {normalizedHue(sector * 60), saturation, lightness};
}

RgbChannels hslToRgb(const HslColor &hsl)
{
    const double s = std::clamp(hsl.saturation, 0.0, 1.0);
    const double l = std::clamp(hsl.lightness, 0.0, 1.0);
    const double hue = normalizedHue(hsl.hue);
    // Half the spread between the largest and the smallest channel, so the channels run from l - a
    // to l + a.
    const double a = s * std::min(l, 1 - l);
    // One formula serves the three channels, shifted around a circle of 12 steps of 30 degrees.
    // For hue 210, saturation 0.5 and lightness 0.4, a is 0.2 and k is 7, 3 and 11, which gives
    // 0.2, 0.4 and 0.6.
    const auto channel = [&](double n) {
        const double k = std::fmod(n + hue / 30, 12.0);
        return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    return {channel(0), channel(8), channel(4)};
}

int channelByte(double channel)
{
    // Written so that NaN lands on 0 as well.
    if (!(channel > 0))
        return 0;
    // Infinity and very large values leave here, before a conversion to int that could not hold
    // them.
    if (channel >= 1)
        return 255;
    // Rounds halves up: 0.5 is 127.5 steps and becomes 128.
    return int(std::floor(channel * 255 + 0.5));
}

// Rounds with roundedSteps() first, so that number() only prints a value already settled, then
// removes trailing zeros: 12.50 becomes "12.5" and 12.00 becomes "12".
QString shortDecimalText(double value, int decimals)
{
    QString text = QString::number(roundedSteps(value, decimals) / std::pow(10.0, decimals), 'f', decimals);
    // Without a decimal point the zeros belong to the number; stripping them would turn "100" into
    // "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QString hueText(double hue, int decimals)
{
    // A hue that rounds up to a full turn is written as 0: 359.96 with one decimal gives 3600
    // steps, which is 360.
    return shortDecimalText(roundedSteps(hue, decimals) >= 360 * std::pow(10.0, decimals) ? 0.0 : hue, decimals);
}

QString cssRgbText(int red, int green, int blue)
{
    return QStringLiteral("rgb(%1 %2 %3)").arg(clampedByte(red)).arg(clampedByte(green)).arg(clampedByte(blue));
}

QString cssHslText(int red, int green, int blue)
{
    const HslColor hsl = rgbToHsl({clampedByte(red) / 255.0, clampedByte(green) / 255.0, clampedByte(blue) / 255.0});
    // In "%2%" the first sign belongs to the placeholder and the second is printed.
    return QStringLiteral("hsl(%1 %2% %3%)")
        .arg(hueText(hsl.hue, kHslHueDecimals), shortDecimalText(hsl.saturation * 100, kHslPercentDecimals),
            shortDecimalText(hsl.lightness * 100, kHslPercentDecimals));
}

QString cssOklchText(int red, int green, int blue)
{
    OklchColor lch = oklabToOklch(oklabOfChannels(red, green, blue));
    // A grey's a and b come out of the matrices as noise of about 1e-8, not 0.
    if (clampedByte(red) == clampedByte(green) && clampedByte(green) == clampedByte(blue))
        lch.chroma = 0;
    const QString chroma = shortDecimalText(lch.chroma, kOklchChromaDecimals);
    // Decided on the rounded text, so a colour whose chroma merely rounds to 0 gets "none" as well
    // and shows no hue made of noise.
    const QString hue = chroma == u"0" ? QStringLiteral("none") : hueText(lch.hue, kOklchHueDecimals);
    return QStringLiteral("oklch(%1% %2 %3)")
        .arg(shortDecimalText(lch.lightness * 100, kOklchLightnessDecimals), chroma, hue);
}

std::optional<Channels> parseCssRgb(QStringView text)
{
    const auto parts = components(text, u"rgb");
    if (!parts)
        return std::nullopt;
    std::array<int, 3> value;
    for (int i = 0; i < 3; ++i) {
        // Plain numbers only: a percentage such as "50%" is refused.
        const std::optional<double> v = finiteNumber((*parts)[i]);
        if (!v)
            return std::nullopt;
        // Rounds halves up and clamps while still a double, so that a huge number cannot overflow
        // the int.
        value[i] = int(std::clamp(std::floor(*v + 0.5), 0.0, 255.0));
    }
    return Channels {value[0], value[1], value[2]};
}

// Saturation and lightness need their percent sign. Values beyond 100% are accepted, since
// hslToRgb() clamps them, and any finite hue is wrapped into one turn.
std::optional<Channels> parseCssHsl(QStringView text)
{
    const auto parts = components(text, u"hsl");
    if (!parts)
        return std::nullopt;
    const std::optional<double> hue = hueDegrees((*parts)[0]);
    const std::optional<double> saturation = percentage((*parts)[1]);
    const std::optional<double> lightness = percentage((*parts)[2]);
    if (!hue || !saturation || !lightness)
        return std::nullopt;
    return bytesOf(hslToRgb({*hue, *saturation, *lightness}));
}

std::optional<Channels> parseCssOklch(QStringView text)
{
    const auto parts = components(text, u"oklch");
    if (!parts)
        return std::nullopt;
    // Lightness may be written as "62%" or as 0.62; the percentage is tried first.
    std::optional<double> lightness = percentage((*parts)[0]);
    if (!lightness)
        lightness = finiteNumber((*parts)[0]);
    const std::optional<double> chroma = finiteNumber((*parts)[1]);
    const std::optional<double> hue = hueDegrees((*parts)[2]);
    if (!lightness || !chroma || !hue)
        return std::nullopt;
    // A lightness outside 0 to 1 is clamped and a negative chroma counts as 0, but chroma has no
    // upper limit, so the colour may still leave sRGB. bytesOf() then clips it.
    const OklabColor lab = oklchToOklab({std::clamp(*lightness, 0.0, 1.0), std::max(*chroma, 0.0), *hue});
    const RgbChannels linear = oklabToLinearSrgb(lab);
    return bytesOf({linearToSrgb(linear.red), linearToSrgb(linear.green), linearToSrgb(linear.blue)});
}

// Compares with every named colour by straight distance in OKLab. The index returned refers to
// NamedColorTable, and the distance is 0 for an exact match.
NearestNamed nearestNamedColor(int red, int green, int blue)
{
    const std::array<NamedLab, NamedColorTable::kCount> &named = namedColorsInOklab();
    const OklabColor lab = oklabOfChannels(red, green, blue);
    int best = 0;
    double bestSquared = INFINITY;
    for (int k = 0; k < NamedColorTable::kCount; ++k) {
        const double dl = named[k].lab.lightness - lab.lightness;
        const double da = named[k].lab.a - lab.a;
        const double db = named[k].lab.b - lab.b;
        const double squared = dl * dl + da * da + db * db;
        // The strict comparison keeps the first of several names for the same colour. Squares are
        // enough for the order, so the root is taken once, at the end.
        if (squared < bestSquared) {
            best = k;
            bestSquared = squared;
        }
    }
    const NamedLab &n = named[best];
    const bool exact = n.red == clampedByte(red) && n.green == clampedByte(green) && n.blue == clampedByte(blue);
    return {best, n.name, std::sqrt(bestSquared), exact};
}

QString nearestNamedText(const NearestNamed &nearest)
{
    // Only the word for the match is translated; the colour's name stays as the table has it.
    if (nearest.exact)
        return nearest.name + QStringLiteral(", ") + QCoreApplication::translate("tintavo::NearestNamed", "一致");
    // A colour a step from a light named colour can lie as close as 0.00007; "0.000" would read
    // like the colour itself.
    if (nearest.distance < 0.0005)
        return nearest.name + QStringLiteral(", ΔE < 0.001");
    // Distances that get here are at least 0.0005 and so show as "0.001" or more.
    return nearest.name + QStringLiteral(", ΔE ") + QString::number(nearest.distance, 'f', 3);
}

} // namespace tintavo
