// SPDX-License-Identifier: MIT
#include "platform/x11/connection.h"

#include <QGuiApplication>

#include <cstring>

namespace tintavo::platform::x11 {

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 has the server create an unknown name. Each call waits for a round trip, as nothing is
    // cached here; the length leaves out the closing nul.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace tintavo::platform::x11
