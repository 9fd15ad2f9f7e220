#pragma once

#include "platform/settingsstore.h"

#include <QList>
#include <QPointF>
#include <QRect>

class QWidget;

namespace tintavo {

// Where the mixer stands and whether it stays above other windows: the place stored in the
// settings, kept on the primary screen once the window manager has framed the window, and the
// user's on-top choice.
class MixerPlacement
{
public:
    MixerPlacement(QWidget *window, platform::SettingsStore &store);

    // Moves the window to the stored place (a first run: the primary screen's right edge).
    void restore();
    // Until the window manager has framed the window its outer size is its client size; once the
    // frame is known, the stored place is clamped again so that the whole frame stays on the screen.
    void settle();
    // The frame's place as the settings keep it, for the close to store with the colour.
    QList<platform::SettingsStore::Change> positionToStore() const;

    bool isOnTop() const { return m_onTop; }
    void setOnTop(bool onTop);
    // Among the ordinary windows for a while (the help window must come in front), the choice kept.
    void stepBack();
    // Above all others again, at the place and size the window has then.
    void stepForward();

private:
    void placeFromStored();

    QWidget *m_window;
    platform::SettingsStore &m_store;
    // The stored position before clamping, kept until the window manager has framed the window
    // so that the clamp can be done again with the real outer size.
    QPointF m_storedPosition;
    bool m_settled = false;
    bool m_onTop = false;
};

} // namespace tintavo
