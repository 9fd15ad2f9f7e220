// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"
#include "mixer/colormodel.h"

#include <QColor>
#include <QString>

#include <array>

namespace tintavo {

// The channel captions, red, green, blue, as the mixer shows them: a drag leaves fractions
// ("12.5"), the other edits whole numbers.
using ChannelCaptions = std::array<QString, 3>;

// The mixer's colour: the three captions as they stand, everything else derived from them. The
// code label alone may lag behind: a pick's samples leave it showing the colour the pick started
// from, and it follows when the pick ends.
// In HSV, HSL and OKLCH the bars hold the model's three values as the user set them, unrounded,
// the captions their texts, and the channels the sRGB colour they stand for: brought into sRGB
// where OKLCH's values lie outside it, while the values keep what was set.
class ColorState
{
public:
    // Black, "0" on every bar.
    ColorState();
    explicit ColorState(const ChannelCaptions &captions);
    explicit ColorState(const Channels &channels);
    // `values` in `model`, the channels worked out from them.
    ColorState(ColorModel model, const ModelValues &values);
    // The colour `channels` exactly, shown in `model`: the values worked out from the channels.
    static ColorState inModel(ColorModel model, const Channels &channels);

    ColorModel model() const { return m_model; }
    // The bars' values in the model's units; in RGB the captions read as numbers.
    const ModelValues &values() const { return m_values; }
    // The values stand for a colour outside sRGB, which the channels show mapped into it.
    bool outsideSrgb() const { return m_outsideSrgb; }
    // The captions of the RGB notations: in RGB the captions themselves, fractions kept; in the
    // other models the channels.
    ChannelCaptions rgbCaptions() const;

    const ChannelCaptions &captions() const { return m_captions; }
    // The captions rounded halves to even; a caption above 255 is kept so, as the code counts it.
    Channels channels() const { return m_channels; }
    // The colour the swatch shows: the rounded channels packed, so a channel above 255 spills
    // into the next one as the settings file would read it back.
    QColor color() const;
    // A bar's width in pixels: the caption's value, a fraction rounded as the toolkit rounds it.
    int barWidth(int channel) const { return m_barWidths[size_t(channel)]; }
    // The channels the code label shows.
    Channels codeChannels() const { return m_codeChannels; }

    // The same with one caption replaced (outside RGB, read as the channel's value).
    ColorState withCaption(int channel, const QString &caption) const;
    // The same with one of the model's values replaced; in RGB, as the caption of that number.
    ColorState withValue(int channel, double value) const;
    // A pick's sample: the captions take it, in the model shown, the code keeps what it showed.
    ColorState sampled(const QColor &color) const;
    // The code caught up with the captions, as at the end of a pick.
    ColorState settled() const;

    friend bool operator==(const ColorState &, const ColorState &) = default;

private:
    // Each caption is read once, when it is set: a drag sets one at every move.
    ChannelCaptions m_captions;
    Channels m_channels;
    std::array<int, 3> m_barWidths {};
    Channels m_codeChannels;
    ColorModel m_model = ColorModel::Rgb;
    ModelValues m_values {};
    bool m_outsideSrgb = false;
};

} // namespace tintavo
