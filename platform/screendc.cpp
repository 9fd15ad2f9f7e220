#include "platform/screendc.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

#ifdef TINTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tintavo::platform {

namespace {

std::function<QPoint()> &fakeCursor()
{
    static std::function<QPoint()> f;
    return f;
}

std::optional<QPoint> &trackedPointer()
{
    static std::optional<QPoint> p;
    return p;
}

std::function<std::optional<int>(QPoint)> &fakePixel()
{
    static std::function<std::optional<int>(QPoint)> f;
    return f;
}

#ifdef TINTAVO_HAVE_XCB
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

const xcb_screen_t *firstScreen(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
}

// One channel of a pixel value, by its mask, brought to 0..255.
int channel(quint32 pixel, quint32 mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    const quint32 value = (pixel >> shift) & mask;
    return mask == 255 ? int(value) : int(value * 255 / mask);
}
#endif

} // namespace

HWND GetDesktopWindow()
{
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_screen_t *screen = firstScreen(connection);
        return screen ? HWND(screen->root) : 0;
    }
#endif
    return 0;
}

HDC GetDC(HWND window)
{
    auto *dc = new DesktopDC;
#ifdef TINTAVO_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    const xcb_screen_t *screen = connection ? firstScreen(connection) : nullptr;
    if (screen && window == screen->root) {
        dc->connection = connection;
        dc->root = quint32(window);
        dc->x11 = true;
        dc->width = screen->width_in_pixels;
        dc->height = screen->height_in_pixels;
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == screen->root_visual) {
                    dc->redMask = visuals.data->red_mask;
                    dc->greenMask = visuals.data->green_mask;
                    dc->blueMask = visuals.data->blue_mask;
                }
            }
        }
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

bool GetCursorPos(POINT *point)
{
    if (!point)
        return false;
    if (fakeCursor()) {
        const QPoint p = fakeCursor()();
        *point = {p.x(), p.y()};
        return true;
    }
    if (const std::optional<QPoint> &tracked = trackedPointer()) {
        *point = {tracked->x(), tracked->y()};
        return true;
    }
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_screen_t *screen = firstScreen(connection);
        xcb_generic_error_t *error = nullptr;
        xcb_query_pointer_reply_t *reply
            = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), &error);
        std::free(error);
        if (!reply)
            return false;
        *point = {reply->root_x, reply->root_y};
        std::free(reply);
        return true;
    }
#endif
    const QPoint p = QCursor::pos();
    *point = {p.x(), p.y()};
    return true;
}

bool BitBlt(QImage *dest, int x, int y, int cx, int cy, HDC src, int sx, int sy, quint32 rop)
{
    if (!dest || !src || rop != SRCCOPY || cx <= 0 || cy <= 0)
        return false;
    if (fakePixel()) {
        for (int row = 0; row < cy; ++row) {
            for (int col = 0; col < cx; ++col) {
                const std::optional<int> packed = fakePixel()(QPoint(sx + col, sy + row));
                if (!packed)
                    return false;
                dest->setPixel(x + col, y + row, qRgb(*packed & 255, (*packed >> 8) & 255, (*packed >> 16) & 255));
            }
        }
        return true;
    }
#ifdef TINTAVO_HAVE_XCB
    if (src->x11) {
        auto *connection = static_cast<xcb_connection_t *>(src->connection);
        // One request for the whole block: on X11 a read costs about one round trip, whatever its size.
        // A point off the screen answers with an error, taken here so that it is not logged.
        xcb_generic_error_t *error = nullptr;
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, src->root, qint16(sx), qint16(sy), quint16(cx),
                quint16(cy), ~0u),
            &error);
        std::free(error);
        if (!reply)
            return false;
        const int length = xcb_get_image_data_length(reply);
        const uint8_t *data = xcb_get_image_data(reply);
        const bool ok = reply->depth >= 24 && length >= cx * cy * 4;
        if (ok) {
            const int stride = length / cy;
            for (int row = 0; row < cy; ++row) {
                for (int col = 0; col < cx; ++col) {
                    const uint8_t *p = data + qsizetype(row) * stride + qsizetype(col) * 4;
                    const quint32 pixel
                        = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
                    dest->setPixel(x + col, y + row,
                        qRgb(channel(pixel, src->redMask), channel(pixel, src->greenMask),
                            channel(pixel, src->blueMask)));
                }
            }
        }
        std::free(reply);
        return ok;
    }
#endif
    // Elsewhere the toolkit reads the screen, in its own units; where the desktop does not let
    // programs read it (Wayland), nothing comes back and the surface stays as it was.
    QScreen *screen = QGuiApplication::screenAt(QPoint(sx, sy));
    if (!screen)
        return false;
    const QPoint origin = screen->geometry().topLeft();
    const QImage grabbed = screen->grabWindow(0, sx - origin.x(), sy - origin.y(), cx, cy).toImage();
    if (grabbed.isNull() || grabbed.width() < cx || grabbed.height() < cy)
        return false;
    for (int row = 0; row < cy; ++row) {
        for (int col = 0; col < cx; ++col)
            dest->setPixel(x + col, y + row, grabbed.pixel(col, row));
    }
    return true;
}

bool screenReadable(HDC dc)
{
    if (!dc)
        return false;
    if (dc->x11 || fakePixel())
        return true;
    const QString platform = QGuiApplication::platformName();
    return !platform.startsWith(QLatin1String("wayland")) && platform != QLatin1String("offscreen");
}

void trackPointer(std::optional<QPoint> devicePosition)
{
    trackedPointer() = devicePosition;
}

bool nudgePointer(int dx, int dy)
{
    // Moved by us, the pointer is somewhere no event has told of yet.
    trackedPointer().reset();
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        xcb_warp_pointer(connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, qint16(dx), qint16(dy));
        xcb_flush(connection);
        return true;
    }
#endif
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
    return true;
}

int GetPixel(const QImage &surface, int x, int y)
{
    if (!surface.valid(x, y))
        return -1;
    const QRgb rgb = surface.pixel(x, y);
    return qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16;
}

void setFakeScreen(std::function<QPoint()> cursor, std::function<std::optional<int>(QPoint)> pixel)
{
    fakeCursor() = std::move(cursor);
    fakePixel() = std::move(pixel);
}

} // namespace tintavo::platform
