// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"

#include "platform/x11/connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

namespace tintavo::platform {

namespace {

// Waits for the manager's answer to our SAVE_TARGETS request on our own requestor window.
class HandOver : public QObject, public QAbstractNativeEventFilter
{
public:
    // Takes over the window, which the destructor destroys. The connection stays the toolkit's, so
    // the answer passes through the application's native event filters.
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
    // Reached from both the manager's answer and the timeout: the first call empties m_then, so a
    // later one returns at once and the continuation runs a single time.
    void finish()
    {
        if (!m_then)
            return;
        auto then = std::move(m_then);
        m_then = nullptr;
        // Deletion waits for the event loop, and the continuation is a local by now, so it does
        // not depend on this object.
        deleteLater();
        then();
    }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client, as a selection's answer is: 31
        // arrives as 159, and the mask gives 31 again.
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
            // The property in the answer is not looked at, so a refusal ends the wait too. The
            // call is queued to keep the continuation out of the toolkit's event dispatch.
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

void handOverClipboard(int timeoutMs, std::function<void()> then)
{
    // Only an X desktop has a clipboard manager to take the text; elsewhere it goes with the program.
    if (xcb_connection_t *connection = x11::connection()) {
        const xcb_atom_t manager = x11::atom(connection, "CLIPBOARD_MANAGER");
        const x11::Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, manager), nullptr));
        if (owner && owner->owner != XCB_NONE) {
            const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            const xcb_window_t window = xcb_generate_id(connection);
            // Never mapped: it serves only as the address for the answer.
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_convert_selection(connection, window, manager, x11::atom(connection, "SAVE_TARGETS"),
                x11::atom(connection, "TINTAVO_SAVED"), XCB_CURRENT_TIME);
            xcb_flush(connection);
            // Installed after the request is sent, yet no answer is missed: events reach the
            // filter only once control is back in the event loop.
            auto *handOver = new HandOver(connection, window, manager, std::move(then));
            // With handOver as its context, the timer lapses if the answer has already deleted it.
            QTimer::singleShot(timeoutMs, handOver, [handOver] { handOver->finish(); });
            return;
        }
    }
    // Without a manager the continuation runs before this function returns; otherwise it runs
    // later, from the event loop.
    then();
}

} // namespace tintavo::platform
