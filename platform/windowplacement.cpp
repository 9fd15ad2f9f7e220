#include "platform/windowplacement.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace tintavo::platform {

namespace {
constexpr const char *kOnTopProperty = "tintavoOnTop";

// The server's answer to a move of ours reaches the toolkit as a ConfigureNotify, on which it asks
// the server again for the window's place and walks the window tree for its frame: five round
// trips at every move of the loupe, carried out before the server answers anyone else. The answer
// to a move is dropped here when the size is the one the toolkit knows: nothing but the place
// changed, and the place is ours. The toolkit's own idea of the place stays where it last moved
// the window, which is why moveUnmanaged() also moves a hidden window itself.
class MoveAnswerFilter : public QAbstractNativeEventFilter
{
public:
    void add(QWidget *window) { m_windows.insert(xcb_window_t(window->winId()), window); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto *configure = static_cast<const xcb_configure_notify_event_t *>(message);
        const auto found = m_windows.find(configure->window);
        if (found == m_windows.end())
            return false;
        const QWidget *window = found.value();
        if (!window) {
            m_windows.erase(found);
            return false;
        }
        return configure->width == window->width() && configure->height == window->height();
    }

private:
    QHash<xcb_window_t, QPointer<QWidget>> m_windows;
};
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
    if (!connection || !window->windowHandle() || window->devicePixelRatio() != 1.0) {
        window->move(topLeft);
        return;
    }
    static MoveAnswerFilter *filter = nullptr;
    if (!filter) {
        filter = new MoveAnswerFilter;
        qGuiApp->installNativeEventFilter(filter);
    }
    filter->add(window);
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
