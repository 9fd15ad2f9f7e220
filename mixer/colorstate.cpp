// SPDX-License-Identifier: MIT
#include "mixer/colorstate.h"

#include "core/numtext.h"

#include <algorithm>
#include <cmath>

namespace tintavo {

namespace {

// Builds the mixer's colour as a value whose captions, channels, bar widths and model values are
// worked out together when it is made. The edits are const and return a new state: withCaption and
// withValue replace one entry and derive the rest again, sampled takes a picked colour but carries
// the old code channels along, and settled lets the code catch up once the pick is over. RGB
// states are derived from the caption texts, those of the other models from the three values.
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
        // Halves go to the even neighbour: "12.5" gives 12 and "13.5" gives 14, while m_values
        // keeps the fraction.
        rounded[i] = int(roundHalfEven(value));
        // A bar's width is its value in pixels, a fraction drawn as the toolkit rounds it: through
        // a single, so 12.5000001 draws as 12.
        m_barWidths[i] = int(roundHalfEven(double(float(value))));
    }
    m_channels = {rounded[0], rounded[1], rounded[2]};
    m_codeChannels = m_channels;
    m_values = {leadingNumber(captions[0]), leadingNumber(captions[1]), leadingNumber(captions[2])};
}

ColorState::ColorState(const Channels &channels)
    : m_captions(captionsOf(channels))
    , m_channels(channels)
    , m_barWidths {channels.red, channels.green, channels.blue}
    , m_codeChannels(channels)
    , m_values {double(channels.red), double(channels.green), double(channels.blue)}
{ }

ColorState::ColorState(ColorModel model, const ModelValues &values)
{
    // RGB goes through the captions' constructor, so its channels and values are read back from
    // the very text the bars show.
    if (model == ColorModel::Rgb) {
        *this = ColorState(ChannelCaptions {channelValueText(model, 0, values[0]),
            channelValueText(model, 1, values[1]), channelValueText(model, 2, values[2])});
        return;
    }
    m_model = model;
    // Each value within its bar's range, whoever set it.
    for (int i = 0; i < 3; ++i)
        m_values[size_t(i)] = std::clamp(values[size_t(i)], 0.0, channelRange(model, i).maximum);
    // Worked out from the clamped values, not from the arguments, so that channels, captions and
    // bars agree.
    const ModelColor color = colorOfModelValues(model, m_values);
    m_channels = color.rgb;
    m_codeChannels = color.rgb;
    m_outsideSrgb = color.outsideSrgb;
    for (int i = 0; i < 3; ++i) {
        m_captions[size_t(i)] = channelValueText(model, i, m_values[size_t(i)]);
        // Halves go away from zero here: hue 180 lies at 127.5 pixels and draws 128 wide.
        m_barWidths[size_t(i)] = int(std::lround(channelOffset(model, i, m_values[size_t(i)])));
    }
}

ColorState ColorState::inModel(ColorModel model, const Channels &channels)
{
    if (model == ColorModel::Rgb)
        return ColorState(channels);
    ColorState state(model, modelValuesOf(model, channels));
    // The colour is the one given, not its round trip through the model's values.
    state.m_channels = channels;
    // The code must be replaced along with the channels, or it would show the round trip's result.
    state.m_codeChannels = channels;
    state.m_outsideSrgb = false;
    return state;
}

ChannelCaptions ColorState::rgbCaptions() const
{
    return m_model == ColorModel::Rgb ? m_captions : captionsOf(m_channels);
}

QColor ColorState::color() const
{
    return colorFromPacked(packedColor(m_channels));
}

ColorState ColorState::withCaption(int channel, const QString &caption) const
{
    // withCaption and withValue hand over to each other, one outside RGB and the other in RGB, so
    // the call ends after one handover.
    if (m_model != ColorModel::Rgb)
        return withValue(channel, leadingNumber(caption));
    ChannelCaptions captions = m_captions;
    captions[channel] = caption;
    return ColorState(captions);
}

ColorState ColorState::withValue(int channel, double value) const
{
    if (m_model == ColorModel::Rgb)
        return withCaption(channel, channelValueText(m_model, channel, value));
    ModelValues values = m_values;
    values[size_t(channel)] = value;
    return ColorState(m_model, values);
}

ColorState ColorState::sampled(const QColor &color) const
{
    ColorState sample = inModel(m_model, Channels {color.red(), color.green(), color.blue()});
    sample.m_codeChannels = m_codeChannels;
    return sample;
}

ColorState ColorState::settled() const
{
    if (m_model == ColorModel::Rgb)
        return ColorState(m_captions);
    // Copied rather than rebuilt from the values, whose round trip could change the exact channels
    // inModel stored.
    ColorState caughtUp = *this;
    caughtUp.m_codeChannels = m_channels;
    return caughtUp;
}

} // namespace tintavo
