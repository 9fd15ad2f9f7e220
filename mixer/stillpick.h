// SPDX-License-Identifier: MIT
#pragma once

#include "mixer/picker.h"
#include "mixer/picksession.h"

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPixmap>

#include <memory>
#include <vector>

class QKeyEvent;

namespace tintavo {

class StillWindow;

namespace platform {
class ScreenshotPortal;
class StillScreenReader;
} // namespace platform

// The pick where the screen cannot be read: the desktop's screenshot portal takes a still of it,
// our own full-screen windows show it on each screen at its device pixels, and the pick runs over
// them as over the screen itself. The loupe follows the pointer, the arrow keys nudge the hot spot
// as over the screen (pointerStep()), Home brings it back, + and - and the wheel choose the
// sample's square, the swatch shows every sample; a click or a press, drag and
// release with the left button adopts the pixel at the release, as does Enter; Esc or any other
// button cancels. Where no still can be taken, refused() asks for another way.
class StillPick : public QObject
{
    Q_OBJECT
public:
    StillPick(const QPixmap &overLight, const QPixmap &overDark, PickSession::Mixer mixer, QObject *parent);
    ~StillPick() override;

    // Takes a still and shows it. Nothing happens while one is being taken or shown.
    void start();
    bool running() const;
    // The mixer closes: the still goes, as cancelled, and one still being taken is never shown.
    void end();

Q_SIGNALS:
    // The still is on the screen and the pick runs.
    void started();
    void sampled(const QColor &color);
    // The last sample is to be adopted.
    void ended();
    // The pick ended without adopting: `before` is the swatch's colour at its start.
    void cancelled(const QColor &before);
    void refused();

private:
    void show(const QImage &still);
    void pointerAt(StillWindow *window, const QPointF &local);
    void pressed(StillWindow *window, const QPointF &local, Qt::MouseButton button);
    void released(StillWindow *window, const QPointF &local, Qt::MouseButton button);
    void keyPressed(const QKeyEvent *key);
    void stepSampleSize(int steps);
    int sampleSize() const { return m_mixer.sampleSize ? m_mixer.sampleSize() : 1; }
    void sample();
    // The windows go; `adopt` raises ended(), otherwise cancelled().
    void finish(bool adopt);

    QPixmap m_overLight;
    QPixmap m_overDark;
    PickSession::Mixer m_mixer;
    platform::ScreenshotPortal *m_portal;
    std::unique_ptr<platform::StillScreenReader> m_reader;
    std::vector<std::unique_ptr<StillWindow>> m_windows;
    QColor m_before;
    bool m_pointerKnown = false;
    // Where the hot spot was first, for Home.
    QPoint m_origin;
    bool m_leftHeld = false;
    bool m_pointerOverDark = false;
    WheelNotches m_wheel;
    // From the press to the still on the screen, for the log.
    QElapsedTimer m_sinceStart;
    bool m_shownLogged = false;
};

} // namespace tintavo
