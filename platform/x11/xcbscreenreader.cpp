// SPDX-License-Identifier: MIT
#include "platform/x11/xcbscreenreader.h"

#include "platform/x11/connection.h"

#include <QGuiApplication>

// Last, for its macros: only DefaultScreen is used, which reads the display's structure.
#include <X11/Xlib.h>

namespace tintavo::platform::x11 {

namespace {

// The number of the X screen the toolkit opened its windows on: the default screen of its display
// name (-display or DISPLAY), which Xlib has parsed; without Xlib, DISPLAY read as xcb_connect reads it.
int ownScreenNumber()
{
    auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display *display = native ? native->display() : nullptr)
        return DefaultScreen(display);
    int screen = 0;
    char *host = nullptr;
    int number = 0;
    if (xcb_parse_display(nullptr, &host, &number, &screen) == 0)
        screen = 0;
    std::free(host);
    return screen;
}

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
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            layout.bitsPerPixel = formats.data->bits_per_pixel;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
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

} // namespace

XcbScreenReader::XcbScreenReader(
    xcb_connection_t *connection, quint32 root, const PixelLayout &layout, int width, int height)
    : m_connection(connection), m_root(root), m_layout(layout), m_width(width), m_height(height)
{ }

std::unique_ptr<XcbScreenReader> XcbScreenReader::create()
{
    xcb_connection_t *connection = x11::connection();
    const xcb_screen_t *screen = connection ? ownScreen(connection) : nullptr;
    if (!screen)
        return nullptr;
    std::unique_ptr<XcbScreenReader> reader(new XcbScreenReader(connection, screen->root,
        pixelLayoutOf(connection, screen), screen->width_in_pixels, screen->height_in_pixels));
    // Decided once, with one pixel read at the start: a round trip, well under a millisecond.
    reader->m_rootReadable = qgetenv("XDG_SESSION_TYPE") != "wayland" && reader->block(QRect(0, 0, 1, 1));
    return reader;
}

std::optional<QImage> XcbScreenReader::block(const QRect &deviceRect)
{
    QImage pixels;
    if (!readBlock(deviceRect, &pixels))
        return std::nullopt;
    return pixels;
}

bool XcbScreenReader::readBlock(const QRect &deviceRect, QImage *pixels)
{
    if (!readableLayout(m_layout) || deviceRect.isEmpty())
        return false;
    // A point off the screen answers with an error, taken here so that it is not logged.
    xcb_generic_error_t *error = nullptr;
    const Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(deviceRect.x()), qint16(deviceRect.y()),
            quint16(deviceRect.width()), quint16(deviceRect.height()), ~0u),
        &error));
    const Reply<xcb_generic_error_t> ownedError(error);
    if (!reply)
        return false;
    // Converted into a spare image first: a reply too short for the block leaves `pixels` as it was.
    if (m_spare.size() != deviceRect.size())
        m_spare = QImage(deviceRect.size(), QImage::Format_RGB32);
    // Rows come padded to the server's scanline unit, so a row's length is the data's over the rows.
    const qsizetype length = xcb_get_image_data_length(reply.get());
    if (!convertScreenPixels(xcb_get_image_data(reply.get()), length, length / deviceRect.height(), deviceRect.width(),
            deviceRect.height(), m_layout, &m_spare, 0, 0))
        return false;
    pixels->swap(m_spare);
    return true;
}

QPoint XcbScreenReader::pointerPosition()
{
    if (m_tracked)
        return *m_tracked;
    xcb_generic_error_t *error = nullptr;
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), &error));
    const Reply<xcb_generic_error_t> ownedError(error);
    if (!reply)
        return {};
    // On another X screen of the server the place is on that screen's root, not ours; it is read
    // there all the same.
    return {reply->root_x, reply->root_y};
}

bool XcbScreenReader::nudgePointer(const QPoint &delta)
{
    // Moved by us, the pointer is somewhere no event has told of yet.
    m_tracked.reset();
    xcb_warp_pointer(m_connection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, qint16(delta.x()), qint16(delta.y()));
    xcb_flush(m_connection);
    return true;
}

} // namespace tintavo::platform::x11
