// SPDX-License-Identifier: MIT
#include "mixer/colorstate.h"

#include "core/numtext.h"

namespace tintavo {

namespace {

ChannelCaptions captionsOf(const Channels &channels)
{
    return {QString::number(channels.red), QString::number(channels.green), QString::number(channels.blue)};
}

} // namespace

ColorState::ColorState() : ColorState(Channels {}) { }

ColorState::ColorState(const ChannelCaptions &captions) : m_captions(captions)
{
    int rounded[3];
    for (size_t i = 0; i < 3; ++i) {
        const double value = leadingNumber(captions[i]);
        rounded[i] = int(roundHalfEven(value));
        // A bar's width is its value in pixels, a fraction drawn as the toolkit rounds it: through
        // a single, so 12.5000001 draws as 12.
        m_barWidths[i] = int(roundHalfEven(double(float(value))));
    }
    m_channels = {rounded[0], rounded[1], rounded[2]};
    m_codeChannels = m_channels;
}

ColorState::ColorState(const Channels &channels)
    : m_captions(captionsOf(channels))
    , m_channels(channels)
    , m_barWidths {channels.red, channels.green, channels.blue}
    , m_codeChannels(channels)
{ }

QColor ColorState::color() const
{
    return colorFromPacked(packedColor(m_channels));
}

ColorState ColorState::withCaption(int channel, const QString &caption) const
{
    ChannelCaptions captions = m_captions;
    captions[channel] = caption;
    return ColorState(captions);
}

ColorState ColorState::sampled(const QColor &color) const
{
    ColorState sample(Channels {color.red(), color.green(), color.blue()});
    sample.m_codeChannels = m_codeChannels;
    return sample;
}

ColorState ColorState::settled() const
{
    return ColorState(m_captions);
}

} // namespace tintavo
