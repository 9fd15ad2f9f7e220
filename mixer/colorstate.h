// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"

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
class ColorState
{
public:
    // Black, "0" on every bar.
    ColorState();
    explicit ColorState(const ChannelCaptions &captions);
    explicit ColorState(const Channels &channels);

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

    // The same with one caption replaced.
    ColorState withCaption(int channel, const QString &caption) const;
    // A pick's sample: the captions take it, the code keeps what it showed.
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
};

} // namespace tintavo
