#include "platform/screendc.h"

#include <QGuiApplication>

#ifdef TINTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tintavo::platform {

namespace {

#ifdef TINTAVO_HAVE_XCB
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

HWND GetDesktopWindow()
{
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        return screen ? HWND(screen->root) : 0;
    }
#endif
    return 0;
}

HDC GetDC(HWND window)
{
    auto *dc = new DesktopDC;
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection(); connection && window != 0) {
        dc->connection = connection;
        dc->root = quint32(window);
        dc->x11 = true;
    }
#else
    Q_UNUSED(window)
#endif
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    delete dc;
    return 1;
}

} // namespace tintavo::platform
