#include "mixer/colorstate.h"

#include "app/numtext.h"

namespace tintavo {

namespace {

ChannelCaptions captionsOf(const Channels &channels)
{
    return {QString::number(channels.red), QString::number(channels.green), QString::number(channels.blue)};
}

} // namespace

Channels roundedChannels(const ChannelCaptions &captions)
{
    const auto rounded = [](const QString &caption) { return int(roundHalfEven(leadingNumber(caption))); };
    return {rounded(captions[0]), rounded(captions[1]), rounded(captions[2])};
}

ColorState::ColorState() : ColorState(Channels {}) { }

ColorState::ColorState(const ChannelCaptions &captions) : m_captions(captions), m_codeChannels(channels()) { }

ColorState::ColorState(const Channels &channels) : m_captions(captionsOf(channels)), m_codeChannels(channels) { }

QColor ColorState::color() const
{
    return colorFromPacked(packedColor(channels()));
}

int ColorState::barWidth(int channel) const
{
    return int(roundHalfEven(double(float(leadingNumber(m_captions[channel])))));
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
