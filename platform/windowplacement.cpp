// SPDX-License-Identifier: MIT
#include "platform/windowplacement.h"

#include <QWidget>
#include <QWindow>

namespace tintavo::platform {

namespace {
constexpr const char *kOnTopProperty = "tintavoOnTop";
} // namespace

QRect outerGeometry(const QWidget *window)
{
    return window->frameGeometry();
}

bool isOnTop(const QWidget *window)
{
    return window->property(kOnTopProperty).toBool();
}

void setOnTop(QWidget *window, bool onTop)
{
    window->setProperty(kOnTopProperty, onTop);
    // On a window that exists, the flag goes to its native window, which keeps its place and
    // focus; QWidget::setWindowFlag would destroy and re-create it.
    if (QWindow *handle = window->windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void place(QWidget *window, bool onTop, const QRect &outer)
{
    setOnTop(window, onTop);
    // The outer size asked for, less the frame the window manager draws, is the client size.
    const QRect current = outerGeometry(window);
    const QSize frame = current.size() - window->size();
    const QSize client = outer.size() - frame;
    if (client != window->size() && client.isValid())
        window->resize(client);
    if (current.topLeft() != outer.topLeft())
        window->move(outer.topLeft());

    if (!window->isVisible()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->show();
    } else {
        window->raise();
    }
    sendQueuedRequests();
}

void restoreAndActivate(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

void restoreAndActivate(QWindow *window)
{
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates((window->windowStates() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->requestActivate();
}

bool bringToCurrentDesktop(QWidget *window)
{
    return window->isVisible() && window->windowHandle() && bringToCurrentDesktop(window->windowHandle());
}

} // namespace tintavo::platform
