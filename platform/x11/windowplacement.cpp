// SPDX-License-Identifier: MIT
// The parts of window placement that speak to the X server; elsewhere they fall back on the toolkit
// or answer as the toolkit would.
#include "platform/windowplacement.h"

#include "core/devicepixels.h"
#include "platform/x11/connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tintavo::platform {

namespace {
// The server's answer to a move of ours reaches the toolkit as a ConfigureNotify, on which it asks
// the server again for the window's place and walks the window tree for its frame: five round
// trips at every move of the loupe, carried out before the server answers anyone else. The answer
// to a move is dropped here when the size is the one the toolkit knows: nothing but the place
// changed, and the place is ours. The toolkit's own idea of the place stays where it last moved
// the window, which is why moveUnknownToToolkit() also moves a hidden window itself.
//
// The same windows are watched for a destroy by another program: the server tells every client
// that watches a window's structure, as the toolkit does for its own windows.
class MoveAnswerFilter : public QAbstractNativeEventFilter
{
public:
    void add(QWidget *window) { m_windows.insert(xcb_window_t(window->winId()), window); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            const auto *destroy = static_cast<const xcb_destroy_notify_event_t *>(message);
            const auto found = m_windows.find(destroy->window);
            // A window the toolkit still holds was destroyed by someone else; ours are gone already.
            if (found != m_windows.end() && found.value() && found.value()->internalWinId() == destroy->window)
                m_lost.insert(destroy->window);
            return false;
        }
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
        return QSize(configure->width, configure->height) == deviceSize(window->size(), window->devicePixelRatio());
    }

    bool lost(xcb_window_t window) const { return m_lost.contains(window); }

private:
    QHash<xcb_window_t, QPointer<QWidget>> m_windows;
    QSet<xcb_window_t> m_lost;
};

MoveAnswerFilter *moveAnswerFilter = nullptr;

// A CARDINAL property of one value, such as a desktop's number.
std::optional<quint32> cardinal(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}
// A rectangle of the toolkit's scaled pixels in device pixels.
QRect timesRatio(const QRect &r, qreal ratio)
{
    return {qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio), qRound(r.height() * ratio)};
}

// The server's geometry of a window of ours; none where the toolkit's numbers are exact or there
// is no X server to ask.
x11::Reply<xcb_get_geometry_reply_t> serverGeometry(const QWidget *window)
{
    xcb_connection_t *connection = x11::connection();
    if (!connection || !window->internalWinId() || window->devicePixelRatioF() == 1.0)
        return nullptr;
    return x11::Reply<xcb_get_geometry_reply_t>(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, xcb_window_t(window->internalWinId())), nullptr));
}
} // namespace

QRect outerDeviceGeometry(const QWidget *window)
{
    const auto geometry = serverGeometry(window);
    if (!geometry)
        return timesRatio(window->frameGeometry(), window->devicePixelRatioF());
    xcb_connection_t *connection = x11::connection();
    const xcb_window_t id = xcb_window_t(window->internalWinId());
    const auto translate = xcb_translate_coordinates(connection, id, geometry->root, 0, 0);
    const auto extentsCookie
        = xcb_get_property(connection, 0, id, x11::atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    const x11::Reply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, translate, nullptr));
    const x11::Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(connection, extentsCookie, nullptr));
    if (!place)
        return timesRatio(window->frameGeometry(), window->devicePixelRatioF());
    QRect outer(place->dst_x, place->dst_y, geometry->width, geometry->height);
    // Until the window manager has framed the window there are no extents: the outer rectangle is
    // the client's, as the toolkit has it then.
    if (extents && extents->format == 32 && xcb_get_property_value_length(extents.get()) >= 16) {
        const auto *edge = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
        outer.adjust(-int(edge[0]), -int(edge[2]), int(edge[1]), int(edge[3]));
    }
    return outer;
}

QRect primaryScreenDeviceGeometry(const QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The screen's corner is kept in device pixels by the toolkit; its size is scaled.
    QRect device = timesRatio(screen->geometry(), screen->devicePixelRatio());
    device.moveTopLeft(screen->geometry().topLeft());
    const auto geometry = QGuiApplication::screens().size() == 1 ? serverGeometry(window) : nullptr;
    if (!geometry)
        return device;
    xcb_connection_t *connection = x11::connection();
    const x11::Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, geometry->root), nullptr));
    if (root)
        device.setSize(QSize(root->width, root->height));
    return device;
}

void moveOuterToDevice(QWidget *window, const QPoint &deviceTopLeft)
{
    // The toolkit asks the window manager to put the frame's corner where it is told (north-west
    // gravity), as this request does in device pixels.
    xcb_connection_t *connection = x11::connection();
    const qreal ratio = window->devicePixelRatioF();
    if (!connection || ratio == 1.0 || !window->isVisible() || !window->internalWinId()) {
        window->move((QPointF(deviceTopLeft) / ratio).toPoint());
        return;
    }
    const quint32 values[2] = {quint32(qint32(deviceTopLeft.x())), quint32(qint32(deviceTopLeft.y()))};
    xcb_configure_window(
        connection, xcb_window_t(window->internalWinId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
}

void sendQueuedRequests()
{
    if (xcb_connection_t *connection = x11::connection())
        xcb_flush(connection);
}

void moveUnknownToToolkit(QWidget *window, const QPoint &topLeft)
{
    // The toolkit's own move asks the server for the window's frame and sets its size hints, round
    // trips and requests that the server then carries out before anything that follows.
    xcb_connection_t *connection = x11::connection();
    const QWindow *handle = window->windowHandle();
    // The screen the new place lies on, or the window's own where it lies on none.
    const QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen && handle)
        screen = handle->screen();
    if (!connection || !handle || !screen) {
        window->move(topLeft);
        return;
    }
    if (!moveAnswerFilter) {
        moveAnswerFilter = new MoveAnswerFilter;
        qGuiApp->installNativeEventFilter(moveAnswerFilter);
    }
    moveAnswerFilter->add(window);
    // In device pixels, where the toolkit's own move would put it.
    const QPoint device = deviceTopLeft(topLeft, screen->geometry().topLeft(), screen->devicePixelRatio());
    const quint32 values[2] = {quint32(qint32(device.x())), quint32(qint32(device.y()))};
    xcb_configure_window(connection, xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    // A window on the screen is drawn next: the move goes to the server with that picture, in the
    // same write, ahead of it, rather than waking the server once more on its own. A hidden window
    // is sent its place now, ahead of the show.
    if (!window->isVisible())
        xcb_flush(connection);
}

bool bringToCurrentDesktop(QWindow *window)
{
    xcb_connection_t *connection = x11::connection();
    if (!connection || !window->handle() || !window->isVisible())
        return false;
    const xcb_window_t id = xcb_window_t(window->winId());
    // The root of the window's own screen, which need not be the first.
    const x11::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return false;
    const xcb_window_t root = geometry->root;
    const xcb_atom_t windowDesktop = x11::atom(connection, "_NET_WM_DESKTOP");
    const std::optional<quint32> current = cardinal(connection, root, x11::atom(connection, "_NET_CURRENT_DESKTOP"));
    const std::optional<quint32> own = cardinal(connection, id, windowDesktop);
    constexpr quint32 kEveryDesktop = 0xFFFFFFFF;
    if (!current || !own || *own == *current || *own == kEveryDesktop)
        return false;
    // The request goes to the window manager through the root, as its desktop pager sends it;
    // source 2: the user asked for it.
    xcb_client_message_event_t move {};
    move.response_type = XCB_CLIENT_MESSAGE;
    move.format = 32;
    move.window = id;
    move.type = windowDesktop;
    move.data.data32[0] = *current;
    move.data.data32[1] = 2;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char *>(&move));
    xcb_flush(connection);
    return true;
}

bool pointerFreeFor(QWindow *window)
{
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return true;
    if (!window->handle())
        return false;
    // A grab of our own that selects nothing, let go at once: the server answers whether the
    // window is viewable and whether any program, this one included, holds the pointer. Sent on
    // the toolkit's connection, the release reaches the server ahead of the toolkit's grab.
    const x11::Reply<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(connection,
        xcb_grab_pointer(connection, 0, xcb_window_t(window->winId()), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
            XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS)
        return false;
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    return true;
}

void activateWithStartupId(QWidget *window, const QByteArray &startupId)
{
    xcb_connection_t *connection = x11::connection();
    if (!connection || !window->windowHandle())
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto sendToRoot = [&](xcb_client_message_event_t message, uint32_t mask) {
        message.response_type = XCB_CLIENT_MESSAGE;
        message.window = id;
        xcb_send_event(connection, 0, root, mask, reinterpret_cast<const char *>(&message));
    };
    // "...-<pid>-..._TIME<server time>": the time of the user's action that started the copy.
    if (const qsizetype at = startupId.lastIndexOf("_TIME"); at >= 0) {
        bool isNumber = false;
        const uint time = startupId.mid(at + 5).toUInt(&isNumber);
        if (isNumber && time != 0) {
            xcb_client_message_event_t activate {};
            activate.format = 32;
            activate.type = x11::atom(connection, "_NET_ACTIVE_WINDOW");
            activate.data.data32[0] = 1; // from an application
            activate.data.data32[1] = time;
            sendToRoot(activate, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        }
    }
    // The startup notification's end: one text, nul included, in pieces of 20 bytes, the first
    // of its own type.
    QByteArray quoted = startupId;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray text = "remove: ID=\"" + quoted + "\"" + '\0';
    const xcb_atom_t begin = x11::atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11::atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype offset = 0; offset < text.size(); offset += 20) {
        xcb_client_message_event_t piece {};
        piece.format = 8;
        piece.type = offset == 0 ? begin : more;
        std::memcpy(piece.data.data8, text.constData() + offset, size_t(std::min<qsizetype>(20, text.size() - offset)));
        sendToRoot(piece, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    xcb_flush(connection);
}

std::optional<bool> windowManagerSupportsAbove()
{
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = x11::atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t above = x11::atom(connection, "_NET_WM_STATE_ABOVE");
    // The whole list in one reply: window managers list a few hundred hints at most.
    const x11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return std::nullopt;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, above) != atoms + count;
}

bool nativeWindowLost(const QWidget *window)
{
    return moveAnswerFilter && window->internalWinId() && moveAnswerFilter->lost(xcb_window_t(window->internalWinId()));
}

} // namespace tintavo::platform
