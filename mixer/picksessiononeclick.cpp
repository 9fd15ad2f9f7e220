// SPDX-License-Identifier: MIT
#include "mixer/loupewindow.h"
#include "mixer/oneclickgrab.h"
#include "mixer/picker.h"
#include "mixer/picksession.h"
#include "platform/clipboard.h"
#include "platform/screenreader.h"
#include "platform/windowplacement.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace tintavo {

// The one-click pick, which holds the pointer and the keyboard until a click, Enter or Esc.

bool PickSession::keyPressed(const QKeyEvent *key)
{
    if (oneClickActive() && key->key() == Qt::Key_Escape) {
        cancelOneClick(PickMode::Idle);
        return true;
    }
    // Enter takes the pixel under the pointer as the left click does; no release follows it.
    if (oneClickActive() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (endWithLastSample(PickMode::Idle))
            Q_EMIT clickAdopted();
        return true;
    }
    if (const std::optional<int> step = sampleSizeKeyStep(key->key()); step && active()) {
        stepSampleSize(*step);
        return true;
    }
    return nudge(key);
}

void PickSession::startOneClick()
{
    // One asked for between a click that ended the last and its release takes the pointer on.
    if (active() || !m_reader)
        return;
    if (!readsAtFirstPick()) {
        // No button is held for this one: its messages are shown at once.
        m_portalPressHeld = false;
        pickFromStill(true);
        return;
    }
    renewLostLoupe();
    m_colorBeforeOneClick = m_mixer.currentColor();
    m_keyboardHeld = false;
    m_grabDeadline = monotonicMs() + kGrabWaitMs;
    changeMode(PickMode::OneClickTakingPointer);
    grabForOneClick();
    Q_EMIT started();
    sample();
}

void PickSession::grabForOneClick()
{
    if (!oneClickActive())
        return;
    // A grab can fail: while the mixer is not yet on the screen (just started, just restored, or
    // coming from another desktop), or while another program holds the pointer or the keyboard
    // for a moment (the keys of the binding that asked for this pick may still be held). Each is
    // taken again until the server says that it holds, for a moment: a pick that cannot take the
    // pointer (the mixer on no screen, another program's menu open) ends as a cancel. One that
    // holds the pointer waits for the user, the mouse held still or not.
    if (m_mode == PickMode::OneClickTakingPointer && takePointerFor(m_peek)) {
        changeMode(PickMode::OneClick);
        if (m_reader)
            reportPointerThroughGrab(*m_reader);
    }
    if (!m_keyboardHeld)
        m_keyboardHeld = takeKeyboardFor(m_peek);
    if (m_mode == PickMode::OneClick && m_keyboardHeld)
        return;
    if (monotonicMs() >= m_grabDeadline) {
        // Without the keyboard, the buttons still end the pick.
        if (m_mode == PickMode::OneClickTakingPointer)
            cancelOneClick(PickMode::Idle);
        return;
    }
    QTimer::singleShot(50, this, [this] { grabForOneClick(); });
}

void PickSession::adoptedByClickOnceFocused()
{
    m_copyWaiting = true;
    QPointer<PickSession> session(this);
    platform::whenClipboardSettable(m_peek->window()->windowHandle(), kFocusWaitMs, [session] {
        if (session)
            session->copyWaitingNow();
    });
}

void PickSession::copyWaitingNow()
{
    // Once: made already, at the focus, at the bound or at the close.
    if (!std::exchange(m_copyWaiting, false))
        return;
    // A copy the desktop would refuse is not claimed with a beep: the code waits on the swatch,
    // whose click (or Ctrl+C) is the input that lets it be copied.
    if (platform::clipboardTakesText())
        Q_EMIT clickAdopted();
    else
        showAtPeek(readyToCopyText());
}

void PickSession::renewLostLoupe()
{
    if (m_loupe && platform::nativeWindowLost(m_loupe.get()))
        m_loupe.reset();
}

void PickSession::cancelOneClick(PickMode next)
{
    // Cancelled by a button, the pointer is let go at its release.
    changeMode(next);
    if (m_reader)
        m_reader->trackPointer(std::nullopt);
    Q_EMIT cancelled(m_colorBeforeOneClick);
}

bool PickSession::nudge(const QKeyEvent *key)
{
    if (!active())
        return false;
    std::optional<QPoint> delta = pointerStep(key->key(), key->modifiers());
    if (!delta && key->key() == Qt::Key_Home && m_reader)
        delta = m_pickOrigin - m_reader->pointerPosition();
    if (!delta)
        return false;
    if (m_reader && m_reader->nudgePointer(*delta))
        sample();
    return true;
}

} // namespace tintavo
