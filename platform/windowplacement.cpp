#include "platform/windowplacement.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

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

void moveUnmanaged(QWidget *window, const QPoint &topLeft)
{
    // The toolkit's own move asks the server for the window's frame and sets its size hints, round
    // trips and requests that the server then carries out before anything that follows.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->isVisible() || !window->windowHandle() || window->devicePixelRatio() != 1.0) {
        window->move(topLeft);
        return;
    }
    const quint32 values[2] = {quint32(qint32(topLeft.x())), quint32(qint32(topLeft.y()))};
    xcb_configure_window(connection, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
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
