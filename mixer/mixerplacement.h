// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settingsstore.h"

#include <QList>
#include <QRect>

#include <optional>

class QWidget;

namespace tintavo {

// Where the mixer stands and whether it stays above other windows: the place stored in the
// settings, kept on the primary screen once the window manager has framed the window, and the
// on-top state, which every start sets and the TOP box then changes.
class MixerPlacement
{
public:
    MixerPlacement(QWidget *window, platform::SettingsStore &store);

    // Moves the window to the stored place (a first run: the primary screen's right edge) and
    // puts it on top, whatever was chosen last time.
    void restore();
    // Until the window manager has framed the window its outer size is its client size; once the
    // frame is known, the stored place is clamped again so that the whole frame stays on the screen.
    void settle();
    // The frame's place as the settings keep it, for the close to store with the colour; nothing
    // where the desktop does not tell the place.
    QList<platform::SettingsStore::Change> positionToStore() const;

    bool isOnTop() const { return m_onTop; }
    // The user's choice in the TOP box: on top or not from now on, and stored for the box to show
    // at the next start.
    void chooseOnTop(bool onTop);
    // The choice stored last time; none on a first run or for a value that cannot be read.
    std::optional<bool> storedChoice() const;
    // An on-top window goes among the ordinary ones for a while (the help window must come in
    // front), its state kept; the return puts it above all others again, at the place and size it
    // has then. Neither does anything to a window that is not on top.
    void leaveTop();
    void returnToTop();

private:
    void placeFromStored();
    void setOnTop(bool onTop);

    QWidget *m_window;
    platform::SettingsStore &m_store;
    // The stored position (twips) before clamping, kept until the window manager has framed the
    // window so that the clamp can be done again with the real outer size; no left edge on a first run.
    std::optional<double> m_storedLeft;
    double m_storedTop = 0;
    bool m_settled = false;
    bool m_onTop = false;
};

} // namespace tintavo
