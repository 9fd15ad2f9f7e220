// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/colorstate.h"

#include <QObject>

namespace tintavo {

// The colour the mixer holds, which the mixer's controls, the preview and the names a screen
// reader hears render. Every set is told, the colour already held too: the views show it again,
// so that a screen reader hears the value after a step at the bound.
class MixerColor : public QObject
{
    Q_OBJECT
public:
    explicit MixerColor(QObject *parent = nullptr);

    const ColorState &state() const { return m_state; }
    const ChannelCaptions &captions() const { return m_state.captions(); }
    QColor color() const { return m_state.color(); }

    ColorModel model() const { return m_state.model(); }
    // The same colour, exactly, on bars of `model`: its values worked out from the channels.
    void setModel(ColorModel model);

    void setCaptions(const ChannelCaptions &captions);
    // One of the model's values, or all three, as the bars set them.
    void setValue(int channel, double value);
    void setValues(const ModelValues &values);
    void setCaption(int channel, const QString &caption);
    // A colour from outside the bars (a cell, the chart, a pick, a paste), in the model shown.
    void setChannels(const Channels &channels);
    void setColor(const QColor &color);
    // A pick's sample, shown as any colour while the code label waits for the pick's end.
    void setSample(const QColor &color);
    // The pick has ended on its last sample: the code label follows.
    void adoptSample();
    // A state held before put back as it was, values and texts too (a cancelled pick's).
    void restore(const ColorState &state);

Q_SIGNALS:
    void changed();

private:
    void set(const ColorState &state);

    ColorState m_state;
};

} // namespace tintavo
