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

    void setCaptions(const ChannelCaptions &captions);
    void setCaption(int channel, const QString &caption);
    void setChannels(const Channels &channels);
    void setColor(const QColor &color);
    // A pick's sample, shown as any colour while the code label waits for the pick's end.
    void setSample(const QColor &color);
    // The pick has ended on its last sample: the code label follows.
    void adoptSample();

Q_SIGNALS:
    void changed();

private:
    void set(const ColorState &state);

    ColorState m_state;
};

} // namespace tintavo
