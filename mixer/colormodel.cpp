// SPDX-License-Identifier: MIT
#include "mixer/colormodel.h"

#include "core/numtext.h"
#include "mixer/colortextparts.h"
#include "mixer/csscolor.h"

#include <algorithm>
#include <cmath>

namespace tintavo {

namespace {

// Converts RGB channels to the three values the bars hold in each model and back, and turns a
// value into its text, its place on the track, its key steps and its gradient. One table holds the
// range of each channel, and the drags, keys, texts and gradients look it up through channelRange.
// modelValuesOf leads from a colour to values; colorOfModelValues leads back and also tells
// whether an OKLCH colour lay outside sRGB. The functions keep no state between calls.
constexpr ChannelRange kLevel {ChannelUnit::Level, 255, 0, 1};
constexpr ChannelRange kHue {ChannelUnit::Degrees, 360, 1, 1};
constexpr ChannelRange kPercent {ChannelUnit::Percent, 100, 1, 1};
// Two decimals, as oklch() writes its lightness.
constexpr ChannelRange kOklchLightness {ChannelUnit::Percent, 100, 2, 1};
// About a pixel of the track a step.
constexpr ChannelRange kChroma {ChannelUnit::Chroma, 0.37, 3, 0.001};

// Rows follow the order of the ColorModel enumerators and columns the order of the bars. Both are
// used as plain indices, so a new or moved model needs its row in the same position.
constexpr std::array<std::array<ChannelRange, 3>, kColorModelCount> kRanges {{
    {kLevel, kLevel, kLevel},
    {kHue, kPercent, kPercent},
    {kHue, kPercent, kPercent},
    {kOklchLightness, kChroma, kHue},
}};

// Shared by the page keys and the step arrows: a rung is 100 / 16 = 6.25 percent, or 360 / 16 =
// 22.5 degrees on a hue bar.
constexpr int kRungs = 16;

RgbChannels unitChannels(const Channels &rgb)
{
    return {rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0};
}

Channels bytesOf(const RgbChannels &srgb)
{
    return {channelByte(srgb.red), channelByte(srgb.green), channelByte(srgb.blue)};
}

// Takes a hue of 0 or more in degrees, the other two from 0 to 1. Hue 210, saturation 0.5 and
// value 0.8 give h = 3.5, so sextant 3 with f = 0.5, p = 0.4 and q = 0.6: the result is {0.4, 0.6,
// 0.8}. Hue 360 wraps to 0, so both ends of the bar are the same red.
RgbChannels hsvToRgb(double hue, double saturation, double value)
{
    // The hue's sextant, and where in it: the channels rise and fall along its edges.
    const double h = std::fmod(hue, 360.0) / 60.0;
    const int sextant = int(std::floor(h));
    const double f = h - sextant;
    const double p = value * (1 - saturation);
    const double q = value * (1 - saturation * f);
    const double t = value * (1 - saturation * (1 - f));
    switch (sextant) {
    case 0:
        return {value, t, p};
    case 1:
        return {q, value, p};
    case 2:
        return {p, value, t};
    case 3:
        return {p, q, value};
    case 4:
        return {t, p, value};
    default:
        return {value, p, q};
    }
}

// Halves go away from zero. 0.1037 to three decimals becomes 103.7, then 104, then 0.104.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

ColorModel colorModelAt(int index)
{
    return index >= 0 && index < kColorModelCount ? ColorModel(index) : ColorModel::Rgb;
}

QString colorModelName(ColorModel model)
{
    switch (model) {
    case ColorModel::Hsv:
        return QStringLiteral("HSV");
    case ColorModel::Hsl:
        return QStringLiteral("HSL");
    case ColorModel::Oklch:
        return QStringLiteral("OKLCH");
    default:
        return QStringLiteral("RGB");
    }
}

const ChannelRange &channelRange(ColorModel model, int channel)
{
    // The channel is forced into 0..2, but the model is used as it comes. The reference points
    // into a constant table and stays valid.
    return kRanges[size_t(model)][size_t(std::clamp(channel, 0, 2))];
}

ModelValues modelValuesOf(ColorModel model, const Channels &rgb)
{
    switch (model) {
    case ColorModel::Hsv: {
        const RgbChannels unit = unitChannels(rgb);
        const double top = std::max({unit.red, unit.green, unit.blue});
        const double bottom = std::min({unit.red, unit.green, unit.blue});
        // HSV and HSL share their hue, so it is borrowed from the HSL conversion. For 51, 102, 204
        // the top is 0.8 and the bottom 0.2, giving saturation 75 and value 80. Black would divide
        // by zero, so its saturation is set to 0.
        return {rgbToHsl(unit).hue, top > 0 ? 100 * (top - bottom) / top : 0, 100 * top};
    }
    case ColorModel::Hsl: {
        const HslColor hsl = rgbToHsl(unitChannels(rgb));
        return {hsl.hue, 100 * hsl.saturation, 100 * hsl.lightness};
    }
    case ColorModel::Oklch: {
        const OklchColor lch = oklabToOklch(oklabOfChannels(rgb.red, rgb.green, rgb.blue));
        // A grey's chroma is a speck of the matrices' rounding, whose angle means nothing: its hue
        // is 0, as oklch() writes none for it.
        const bool grey = shortDecimalText(lch.chroma, kOklchChromaDecimals) == u"0";
        return {100 * lch.lightness, grey ? 0 : lch.chroma, grey ? 0 : lch.hue};
    }
    default:
        return {double(rgb.red), double(rgb.green), double(rgb.blue)};
    }
}

ModelColor colorOfModelValues(ColorModel model, const ModelValues &values)
{
    switch (model) {
    case ColorModel::Hsv:
        return {bytesOf(hsvToRgb(values[0], values[1] / 100, values[2] / 100)), false};
    case ColorModel::Hsl:
        return {bytesOf(hslToRgb({values[0], values[1] / 100, values[2] / 100})), false};
    case ColorModel::Oklch: {
        const OklchColor lch {values[0] / 100, values[1], values[2]};
        const RgbChannels srgb = colortext::srgbOfOklch(lch);
        // Decided before the returns for white and black, so that those carry the flag too.
        const bool outside = colortext::visiblyOutside(srgb);
        // As CSS maps them: lightness at either end is white or black whatever the chroma.
        if (lch.lightness >= 1)
            return {{255, 255, 255}, outside};
        if (lch.lightness <= 0)
            return {{0, 0, 0}, outside};
        // Only a visible excess goes through the gamut mapping; a smaller one is merely clipped.
        return {bytesOf(outside ? colortext::mappedIntoSrgb(oklchToOklab(lch)) : colortext::clipped(srgb)), outside};
    }
    default:
        // RGB values are rounded but not limited to 255 here.
        return {{int(std::lround(values[0])), int(std::lround(values[1])), int(std::lround(values[2]))}, false};
    }
}

QString channelValueText(ColorModel model, int channel, double value)
{
    const ChannelRange &range = channelRange(model, channel);
    // RGB's captions keep a drag's fractions, as they always have.
    if (range.unit == ChannelUnit::Level)
        return singleText(float(value));
    QString number = shortDecimalText(value, range.decimals);
    switch (range.unit) {
    case ChannelUnit::Degrees:
        return number + u'°';
    case ChannelUnit::Percent:
        return number + u'%';
    default:
        return number;
    }
}

double channelValueAtOffset(ColorModel model, int channel, double offsetPixels)
{
    const ChannelRange &range = channelRange(model, channel);
    // A drag beyond either end counts as that end. On a hue bar, 100 pixels give 100 / 255 * 360 =
    // 141.18, rounded to 141.2 degrees.
    const double value = std::clamp(offsetPixels, 0.0, kTrackPixels) / kTrackPixels * range.maximum;
    return std::min(rounded(value, range.decimals), range.maximum);
}

double channelOffset(ColorModel model, int channel, double value)
{
    const ChannelRange &range = channelRange(model, channel);
    // The inverse of channelValueAtOffset, but unrounded: hue 180 lies at 127.5 pixels.
    return std::clamp(value / range.maximum, 0.0, 1.0) * kTrackPixels;
}

std::optional<double> channelKeyValue(ColorModel model, int channel, int key, double value)
{
    const ChannelRange &range = channelRange(model, channel);
    const double page = range.maximum / kRungs;
    double changed = value;
    switch (key) {
    case Qt::Key_Left:
        changed = value - range.keyStep;
        break;
    case Qt::Key_Right:
        changed = value + range.keyStep;
        break;
    case Qt::Key_PageDown:
        changed = value - page;
        break;
    case Qt::Key_PageUp:
        changed = value + page;
        break;
    case Qt::Key_Home:
        changed = 0;
        break;
    case Qt::Key_End:
        changed = range.maximum;
        break;
    default:
        return std::nullopt;
    }
    // Rounded well below what the text shows, so that steps add up without the binary
    // fractions' dust ("0.30000000000000004").
    return std::clamp(rounded(changed, range.decimals + 4), 0.0, range.maximum);
}

ModelValues steppedModelValues(ColorModel model, const ModelValues &values, int step)
{
    // Value or lightness: OKLCH has its lightness first.
    const int third = model == ColorModel::Oklch ? 0 : 2;
    const ChannelRange &range = channelRange(model, third);
    const double rung = range.maximum / kRungs;
    // A value a hair off a rung counts as on it, so a step never lands a hair away instead.
    const double at = values[size_t(third)] / rung;
    // Only the sign of `step` counts: a positive one goes up one rung, any other down one. From 52
    // percent, 8.32 rungs, up leads to rung 9 (56.25) and down to rung 8 (50); from exactly 50
    // down leads to rung 7 (43.75).
    const double next = step > 0 ? std::floor(at + 1e-9) + 1 : std::ceil(at - 1e-9) - 1;
    ModelValues stepped = values;
    // Past the last rung the value stays at the end of the range: up from 100 would be 106.25 and
    // becomes 100.
    stepped[size_t(third)] = std::clamp(next * rung, 0.0, range.maximum);
    return stepped;
}

QList<TrackColumn> channelGradient(ColorModel model, const ModelValues &values, int channel, int columns)
{
    QList<TrackColumn> track;
    track.reserve(columns);
    for (int x = 0; x < columns; ++x)
        track.append(channelGradientColumn(model, values, channel, x, columns));
    return track;
}

TrackColumn channelGradientColumn(ColorModel model, const ModelValues &values, int channel, int column, int columns)
{
    ModelValues at = values;
    // `columns` must not be 0, and `channel` is not clamped here as it is in channelRange, so it
    // has to be 0..2. Column 0 of 255 on a hue bar stands for 0.5 / 255 * 360, about 0.7 degrees.
    at[size_t(channel)] = (column + 0.5) / columns * channelRange(model, channel).maximum;
    const ModelColor color = colorOfModelValues(model, at);
    return {qRgb(color.rgb.red, color.rgb.green, color.rgb.blue), color.outsideSrgb};
}

} // namespace tintavo
