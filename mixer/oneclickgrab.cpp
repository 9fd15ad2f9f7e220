// SPDX-License-Identifier: MIT
#include "mixer/oneclickgrab.h"

#include "platform/screenreader.h"
#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>

namespace tintavo {

bool takePointerFor(QWidget *peek)
{
    QWindow *window = peek->window()->windowHandle();
    if (!window || !platform::pointerFreeFor(window))
        return false;
    if (QWidget::mouseGrabber() != peek)
        peek->grabMouse();
    return window->setMouseGrabEnabled(true);
}

bool takeKeyboardFor(QWidget *peek)
{
    if (QWidget::keyboardGrabber() != peek)
        peek->grabKeyboard();
    QWindow *window = peek->window()->windowHandle();
    return window && window->setKeyboardGrabEnabled(true);
}

void reportPointerThroughGrab(platform::ScreenReader &reader)
{
    // The toolkit drops a move to the place where it last saw the pointer, taking it for no move
    // at all. Between picks the pointer goes where we see nothing, so that place is stale: back
    // there, the first move of this pick would be lost and the swatch would not follow. A step of
    // one pixel and back, inward from the screen's edge, brings moves through the grab that tell
    // the real place. They may come as one, to where the toolkit last saw the pointer, and be
    // dropped: the grab holds all the same.
    const int step = reader.pointerPosition().x() > 0 ? -1 : 1;
    reader.nudgePointer({step, 0});
    reader.nudgePointer({-step, 0});
}

void ScreenLeaveWatch::watch(QWindow *window)
{
    stop();
    m_window = window;
    m_shown = window && window->isExposed();
    if (window)
        window->installEventFilter(this);
}

void ScreenLeaveWatch::stop()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
}

bool ScreenLeaveWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Unmapped, the window is told it shows nothing.
    if (event->type() == QEvent::Expose) {
        if (static_cast<QWindow *>(watched)->isExposed())
            m_shown = true;
        else if (m_shown)
            Q_EMIT leftScreen();
    }
    return false;
}

} // namespace tintavo
