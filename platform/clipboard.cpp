#include "platform/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>

#ifdef TINTAVO_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace tintavo::platform {

void setClipboardText(const QString &text)
{
    // A fresh mime data object holding the text alone replaces whatever the clipboard offered.
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void clearClipboard()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

#ifdef TINTAVO_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Waits for the manager's answer to our SAVE_TARGETS request on our own requestor window.
class HandOver : public QObject, public QAbstractNativeEventFilter
{
public:
    HandOver(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t manager, std::function<void()> then)
        : m_connection(connection), m_window(window), m_manager(manager), m_then(std::move(then))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~HandOver() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    void finish()
    {
        if (!m_then)
            return;
        auto then = std::move(m_then);
        m_then = nullptr;
        deleteLater();
        then();
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            if (notify->requestor == m_window && notify->selection == m_manager)
                QMetaObject::invokeMethod(
                    this, [this] { finish(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
    xcb_atom_t m_manager;
    std::function<void()> m_then;
};

} // namespace
#endif

void handOverClipboard(int timeoutMs, std::function<void()> then)
{
#ifdef TINTAVO_HAVE_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection) {
        const xcb_atom_t manager = atom(connection, "CLIPBOARD_MANAGER");
        xcb_get_selection_owner_reply_t *owner
            = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, manager), nullptr);
        const bool managed = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (managed) {
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            const xcb_window_t window = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_convert_selection(connection, window, manager, atom(connection, "SAVE_TARGETS"),
                atom(connection, "TINTAVO_SAVED"), XCB_CURRENT_TIME);
            xcb_flush(connection);
            auto *handOver = new HandOver(connection, window, manager, std::move(then));
            QTimer::singleShot(timeoutMs, handOver, [handOver] { handOver->finish(); });
            return;
        }
    }
#else
    Q_UNUSED(timeoutMs)
#endif
    then();
}

void beep()
{
    QApplication::beep();
}

} // namespace tintavo::platform
