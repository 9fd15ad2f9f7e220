// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <array>
#include <optional>

namespace tintavo {

// The model the three bars edit the colour in. RGB's bars are the channels themselves; in the
// others each bar is one of the model's channels, the colour worked out from all three.
enum class ColorModel { Rgb, Hsv, Hsl, Oklch };
inline constexpr int kColorModelCount = 4;

// The model stored under `index` (0..3, as the settings file counts them), RGB for anything else.
ColorModel colorModelAt(int index);
// "RGB", "HSV", "HSL", "OKLCH": the same in every language.
QString colorModelName(ColorModel model);

enum class ChannelUnit { Level, Degrees, Percent, Chroma };

// What one bar edits: a channel from 0 to `maximum` in `unit`, written with up to `decimals`
// decimals; the Left and Right keys move it by `keyStep`.
struct ChannelRange
{
    ChannelUnit unit = ChannelUnit::Level;
    double maximum = 255;
    int decimals = 0;
    double keyStep = 1;
};

// RGB: red, green, blue 0-255. HSV and HSL: hue 0-360 degrees, then saturation and value or
// lightness 0-100 percent. OKLCH: lightness 0-100 percent, chroma 0-0.37, hue 0-360 degrees.
const ChannelRange &channelRange(ColorModel model, int channel);

using ModelValues = std::array<double, 3>;

// The model's channels of an sRGB colour, unrounded; a grey's hue is 0.
ModelValues modelValuesOf(ColorModel model, const Channels &rgb);

struct ModelColor
{
    Channels rgb;
    // The values stand for a colour sRGB cannot show; `rgb` is the colour brought into sRGB by
    // the CSS gamut mapping (chroma lowered, lightness and hue kept).
    bool outsideSrgb = false;
};
// The sRGB colour of a model's values, rounded to whole channels.
ModelColor colorOfModelValues(ColorModel model, const ModelValues &values);

// A value as its bar's text shows it: "58" (RGB's fractions kept: "58.5"), "210.8°", "48.5%", "0.104".
QString channelValueText(ColorModel model, int channel, double value);

// The bars' tracks are 255 pixels long, their whole range end to end.
inline constexpr double kTrackPixels = 255;
// The value under a drag `offsetPixels` from the track's left edge, clamped to the range and
// rounded to the channel's decimals, so that a drag sets what its text shows.
double channelValueAtOffset(ColorModel model, int channel, double offsetPixels);
// Where on the track, in pixels from its left edge, `value` lies.
double channelOffset(ColorModel model, int channel, double value);

// The value a key on a focused bar sets: Left and Right by the channel's step, Page Up and Page
// Down by a sixteenth of its range, Home and End to its ends. nullopt for a key the bar does not
// take.
std::optional<double> channelKeyValue(ColorModel model, int channel, int key, double value);

// The step arrows in HSV, HSL and OKLCH move the lightness alone (HSV's value) to the
// next rung up or down of a ladder of sixteen even steps over its range, 0, 6.25, ..., 100.
ModelValues steppedModelValues(ColorModel model, const ModelValues &values, int step);

struct TrackColumn
{
    QRgb color = 0;
    bool outsideSrgb = false;
};
// What `channel`'s track shows at the current `values`: `columns` colours from the left edge to
// the right, each at the value under the middle of its column with the other two channels kept.
QList<TrackColumn> channelGradient(ColorModel model, const ModelValues &values, int channel, int columns);
// The same for the one column `column` (0..columns - 1) of them.
TrackColumn channelGradientColumn(ColorModel model, const ModelValues &values, int channel, int column, int columns);

} // namespace tintavo
