// SPDX-License-Identifier: MIT
#include "platform/x11/displayprobe.h"

#include <xcb/xcb.h>

namespace tintavo::platform::x11 {

bool displayOpens(const QByteArray &name)
{
    // xcb_connect gives a connection object even when it fails, to be disconnected all the same.
    xcb_connection_t *probe = xcb_connect(name.constData(), nullptr);
    const bool opened = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    return opened;
}

} // namespace tintavo::platform::x11
