#include "platform/windowpos.h"

#include <QWidget>
#include <QWindow>

namespace tintavo::platform {

namespace {
constexpr const char *kTopmostProperty = "tintavoTopmost";
} // namespace

QRect outerGeometry(const QWidget *window)
{
    return window->frameGeometry();
}

bool isTopmost(const QWidget *window)
{
    return window->property(kTopmostProperty).toBool();
}

void SetWindowPos(QWidget *window, int insertAfter, int x, int y, int cx, int cy, unsigned flags)
{
    const bool topmost = insertAfter == HWND_TOPMOST;
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        window->setProperty(kTopmostProperty, topmost);
        // On a window that exists, the flag goes to its native window, which keeps its place and
        // focus; QWidget::setWindowFlag would destroy and re-create it.
        if (QWindow *handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, topmost);
        else
            window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }

    // The outer size asked for, less the frame the window manager draws, is the client size.
    const QRect outer = outerGeometry(window);
    const QSize frame = outer.size() - window->size();
    const QSize client(cx - frame.width(), cy - frame.height());
    if (client != window->size() && client.isValid())
        window->resize(client);
    if (outer.topLeft() != QPoint(x, y))
        window->move(x, y);

    if ((flags & SWP_SHOWWINDOW) && !window->isVisible()) {
        window->setAttribute(Qt::WA_ShowWithoutActivating, (flags & SWP_NOACTIVATE) != 0);
        window->show();
    } else if (window->isVisible()) {
        window->raise();
    }
}

void restoreAndActivate(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace tintavo::platform
