/*
 * Reads screen pixels and the pointer through calls shaped like the Windows ones, on X11 or
 * through the toolkit. GetDesktopWindow() gives the root window, GetDC() records how its pixels
 * are stored, BitBlt() copies a block into an image, and ReleaseDC() frees the record. Sources are
 * tried in a fixed order: a fake set by setFakeScreen(), then the X connection, then the toolkit;
 * for the pointer, a tracked position comes right after the fake. The fakes and the tracked
 * position are process-wide and have no lock, so calls that change them must not overlap with
 * others.
 */
#include "platform/screendc.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <bit>
#include <cstdlib>

#ifdef TINTAVO_HAVE_XCB
#include <xcb/xcb.h>
// Last, for its macros: only DefaultScreen is used, which reads the display's structure.
#include <X11/Xlib.h>
#endif

namespace tintavo::platform {

namespace {

// An empty function means no fake is set, and GetCursorPos() goes on to the real sources.
std::function<QPoint()> &fakeCursor()
{
    static std::function<QPoint()> f;
    return f;
}

// While a position is stored, GetCursorPos() answers from it without asking the X server. It does
// not expire: only trackPointer() replaces or clears it, and nudgePointer() clears it.
std::optional<QPoint> &trackedPointer()
{
    static std::optional<QPoint> p;
    return p;
}

// Gives a pixel packed as GetPixel() packs it, red in the low byte; nullopt makes BitBlt() fail.
std::function<std::optional<int>(QPoint)> &fakePixel()
{
    static std::function<std::optional<int>(QPoint)> f;
    return f;
}

#ifdef TINTAVO_HAVE_XCB
// Null when there is no application object or the toolkit does not run on X11. The connection
// belongs to the toolkit and must not be closed here.
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The number of the X screen the toolkit opened its windows on: the default screen of its display
// name (-display or DISPLAY), which Xlib has parsed; without Xlib, DISPLAY read as xcb_connect reads it.
int ownScreenNumber()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display *display = x11 ? x11->display() : nullptr)
        return DefaultScreen(display);
    int screen = 0;
    char *host = nullptr;
    int number = 0;
    // Zero means the name could not be parsed. For ":0.1" the screen is 1, for ":0" it is 0.
    if (xcb_parse_display(nullptr, &host, &number, &screen) == 0)
        screen = 0;
    std::free(host);
    return screen;
}

// Steps through the server's screens to ours. With two screens, number 1 gives the second, while
// number 2 uses up the list and gives null. The result points into the connection's setup data, so
// it must not be freed.
const xcb_screen_t *ownScreen(xcb_connection_t *connection)
{
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = ownScreenNumber(); i > 0 && roots.rem; --i)
        xcb_screen_next(&roots);
    return roots.rem ? roots.data : nullptr;
}

PixelLayout pixelLayoutOf(xcb_connection_t *connection, const xcb_screen_t *screen)
{
    PixelLayout layout;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    layout.mostSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    // Depth and storage size differ: a root 24 bits deep is commonly stored in 32 bits a pixel. If
    // no format matches, bitsPerPixel stays 0 and readableLayout() refuses the layout.
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            layout.bitsPerPixel = formats.data->bits_per_pixel;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            // The masks belong to the root's visual, which may be listed under any depth, so all
            // of them are searched.
            if (visuals.data->visual_id == screen->root_visual) {
                layout.trueColor = visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
                layout.redMask = visuals.data->red_mask;
                layout.greenMask = visuals.data->green_mask;
                layout.blueMask = visuals.data->blue_mask;
            }
        }
    }
    return layout;
}
#endif

// One channel of a pixel value, by its mask, brought to 0..255 with rounding.
int channel(quint32 pixel, quint32 mask)
{
    // A zero mask has no lowest set bit: countr_zero() would give 32, and shifting by that is
    // undefined.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const quint32 full = mask >> shift;
    const quint32 value = (pixel & mask) >> shift;
    // Adding half of the divisor rounds to nearest. For pixel 0xFC08 and mask 0x07E0, value is 32
    // and full is 63, so (8160 + 31) / 63 gives 130. The product is 64-bit because a wide mask
    // could overflow 32 bits.
    return full == 255 ? int(value) : int((quint64(value) * 255 + full / 2) / full);
}

} // namespace

bool readableLayout(const PixelLayout &layout)
{
    // These sizes are whole bytes and fit the 32-bit value that convertScreenPixels() puts
    // together.
    const int bits = layout.bitsPerPixel;
    return layout.trueColor && (bits == 8 || bits == 16 || bits == 24 || bits == 32) && layout.redMask
        && layout.greenMask && layout.blueMask;
}

QRgb colourOfPixel(quint32 value, const PixelLayout &layout)
{
    return qRgb(channel(value, layout.redMask), channel(value, layout.greenMask), channel(value, layout.blueMask));
}

bool convertScreenPixels(const uchar *data, qsizetype length, qsizetype stride, int cx, int cy,
    const PixelLayout &layout, QImage *dest, int x, int y)
{
    if (!data || !dest || !readableLayout(layout) || cx <= 0 || cy <= 0)
        return false;
    const int bytes = layout.bitsPerPixel / 8;
    // The last row need not carry its padding: 3 pixels of 4 bytes in 2 rows with stride 16 need
    // 16 + 12 = 28 bytes.
    if (stride < qsizetype(cx) * bytes || length < stride * (cy - 1) + qsizetype(cx) * bytes)
        return false;
    for (int row = 0; row < cy; ++row) {
        const uchar *line = data + qsizetype(row) * stride;
        for (int col = 0; col < cx; ++col) {
            const uchar *p = line + qsizetype(col) * bytes;
            quint32 value = 0;
            // Builds the value from its lowest byte up, whatever the host's own order. Bytes FC 08
            // sent most significant first are read from the end, 08 and then FC shifted by 8,
            // giving 0xFC08.
            for (int i = 0; i < bytes; ++i)
                value |= quint32(p[layout.mostSignificantByteFirst ? bytes - 1 - i : i]) << (8 * i);
            dest->setPixel(x + col, y + row, colourOfPixel(value, layout));
        }
    }
    return true;
}

HWND GetDesktopWindow()
{
#ifdef TINTAVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        const xcb_screen_t *screen = ownScreen(connection);
        return screen ? HWND(screen->root) : 0;
    }
#endif
    return 0;
}

// Never returns null. A window other than our root, 0 included, gets a DC with x11 left unset,
// which BitBlt() serves through the toolkit. Each DC needs one ReleaseDC().
HDC GetDC(HWND window)
{
    auto *dc = new DesktopDC;
#ifdef TINTAVO_HAVE_XCB
    xcb_connection_t *connection = x11Connection();
    const xcb_screen_t *screen = connection ? ownScreen(connection) : nullptr;
    if (screen && window == screen->root) {
        dc->connection = connection;
        dc->root = quint32(window);
        dc->x11 = true;
        dc->pixels = pixelLayoutOf(connection, screen);
        dc->width = screen->width_in_pixels;
        dc->height = screen->height_in_pixels;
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
        const xcb_screen_t *screen = ownScreen(connection);
        if (!screen)
            return false;
        xcb_generic_error_t *error = nullptr;
        xcb_query_pointer_reply_t *reply
            = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), &error);
        // On success error is still null, which free() accepts.
        std::free(error);
        if (!reply)
            return false;
        // On another X screen of the server the place is on that screen's root, not ours.
        const bool ours = reply->same_screen;
        *point = {reply->root_x, reply->root_y};
        std::free(reply);
        return ours;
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
                // Pixels are written as they are read, so a nullopt midway leaves the earlier ones
                // in dest.
                const std::optional<int> packed = fakePixel()(QPoint(sx + col, sy + row));
                if (!packed)
                    return false;
                // Unpacks red from the low byte: 0x4080FF becomes red 255, green 128, blue 64.
                dest->setPixel(x + col, y + row, qRgb(*packed & 255, (*packed >> 8) & 255, (*packed >> 16) & 255));
            }
        }
        return true;
    }
#ifdef TINTAVO_HAVE_XCB
    if (src->x11) {
        if (!readableLayout(src->pixels))
            return false;
        auto *connection = static_cast<xcb_connection_t *>(src->connection);
        // One request for the whole block: on X11 a read costs about one round trip, whatever its size.
        // A point off the screen answers with an error, taken here so that it is not logged.
        xcb_generic_error_t *error = nullptr;
        // The request carries position and size in 16 bits, so larger values would wrap in the
        // casts. The mask ~0u asks for every bit plane.
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, src->root, qint16(sx), qint16(sy), quint16(cx),
                quint16(cy), ~0u),
            &error);
        std::free(error);
        if (!reply)
            return false;
        // Rows come padded to the server's scanline unit, so a row's length is the data's over cy.
        const qsizetype length = xcb_get_image_data_length(reply);
        // For 3 pixels of 16 bits in rows padded to 8 bytes, two rows make 16 bytes and 16 / 2
        // gives the stride of 8. The data lies inside the reply, which can be freed only after the
        // conversion.
        const bool ok
            = convertScreenPixels(xcb_get_image_data(reply), length, length / cy, cx, cy, src->pixels, dest, x, y);
        std::free(reply);
        return ok;
    }
#endif
    // Elsewhere the toolkit reads the screen, in its own units; where the desktop does not let
    // programs read it (Wayland), nothing comes back and the surface stays as it was.
    QScreen *screen = QGuiApplication::screenAt(QPoint(sx, sy));
    if (!screen)
        return false;
    // grabWindow() with window 0 counts from the screen's own corner: on a screen starting at x
    // 1920, sx 2000 becomes 80.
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

// Follows the same order of sources as BitBlt(), so a new source there needs its case here. It
// reads no pixel, so a true answer does not promise that a later BitBlt() succeeds.
bool screenReadable(HDC dc)
{
    if (!dc)
        return false;
    if (fakePixel())
        return true;
    if (dc->x11)
        return readableLayout(dc->pixels);
    const QString platform = QGuiApplication::platformName();
    // The prefix test also covers variants such as "wayland-egl".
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
        // With no destination window, the numbers are an offset from the pointer's present place.
        // Nothing waits for a reply, so the flush is what sends the request. A fake cursor does
        // not stop this: the real pointer still moves.
        xcb_warp_pointer(connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, qint16(dx), qint16(dy));
        xcb_flush(connection);
        return true;
    }
#endif
    QCursor::setPos(QCursor::pos() + QPoint(dx, dy));
    return true;
}

// Packs red into the low byte, as BitBlt() expects from a fake pixel: 0xFF8040 gives 0x4080FF. A
// packed colour fills 24 bits and is never negative, so -1 can only mean a point outside the
// surface.
int GetPixel(const QImage &surface, int x, int y)
{
    if (!surface.valid(x, y))
        return -1;
    const QRgb rgb = surface.pixel(x, y);
    return qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16;
}

// Each fake works alone, and an empty function turns that one off. The tracked position is left as
// it was.
void setFakeScreen(std::function<QPoint()> cursor, std::function<std::optional<int>(QPoint)> pixel)
{
    fakeCursor() = std::move(cursor);
    fakePixel() = std::move(pixel);
}

} // namespace tintavo::platform
