// SPDX-License-Identifier: MIT
#include "platform/windowplacement.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace tintavo::platform {

namespace {
constexpr const char *kOnTopProperty = "tintavoOnTop";

std::optional<WindowLimits> &overriddenLimits()
{
    static std::optional<WindowLimits> limits;
    return limits;
}
} // namespace

WindowLimits windowLimits()
{
    if (overriddenLimits())
        return *overriddenLimits();
    static const WindowLimits desktops = [] {
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return WindowLimits {false, WindowLimits::OnTop::NotOnWayland};
        // A window manager that keeps no list is not second-guessed.
        if (windowManagerSupportsAbove() == false)
            return WindowLimits {true, WindowLimits::OnTop::NotWithThisWindowManager};
        return WindowLimits {};
    }();
    return desktops;
}

void setWindowLimitsOverride(const std::optional<WindowLimits> &limits)
{
    overriddenLimits() = limits;
}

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

void keepWithOwner(QWidget *window, QWidget *owner)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (!window->windowHandle())
        window->winId();
    if (!owner->windowHandle())
        owner->winId();
    if (window->windowHandle()->transientParent() != owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
}

void restoreAndActivate(QWidget *window, const QByteArray &token)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    // The toolkit's Wayland platform activates with the token in XDG_ACTIVATION_TOKEN, which it
    // takes out of the environment as it uses it.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland && !token.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", token);
    window->activateWindow();
    if (!wayland && !token.isEmpty())
        activateWithStartupId(window, token);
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
