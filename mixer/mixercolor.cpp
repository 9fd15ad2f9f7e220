// SPDX-License-Identifier: MIT
#include "mixer/mixercolor.h"

namespace tintavo {

MixerColor::MixerColor(QObject *parent) : QObject(parent) { }

void MixerColor::setModel(ColorModel model)
{
    set(ColorState::inModel(model, m_state.channels()));
}

void MixerColor::setValue(int channel, double value)
{
    set(m_state.withValue(channel, value));
}

void MixerColor::setValues(const ModelValues &values)
{
    set(ColorState(model(), values));
}

// The state is built from the texts alone; unlike in setValues(), the model held so far is not
// passed on.
void MixerColor::setCaptions(const ChannelCaptions &captions)
{
    set(ColorState(captions));
}

void MixerColor::setCaption(int channel, const QString &caption)
{
    set(m_state.withCaption(channel, caption));
}

void MixerColor::setChannels(const Channels &channels)
{
    set(ColorState::inModel(model(), channels));
}

void MixerColor::setColor(const QColor &color)
{
    // Alpha is dropped: red at 255, 0, 0 with alpha 128 goes on as 255, 0, 0.
    setChannels({color.red(), color.green(), color.blue()});
}

void MixerColor::setSample(const QColor &color)
{
    set(m_state.sampled(color));
}

void MixerColor::adoptSample()
{
    set(m_state.settled());
}

void MixerColor::restore(const ColorState &state)
{
    set(state);
}

// Every setter ends here. Equal states are not filtered out, so a directly connected slot that
// always calls a setter again would recurse without end.
void MixerColor::set(const ColorState &state)
{
    // Stored before the signal, so that slots reading state() find the new colour.
    m_state = state;
    Q_EMIT changed();
}

} // namespace tintavo
