// SPDX-License-Identifier: MIT
#include "platform/screenfill.h"

#include "platform/x11/connection.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace tintavo::platform {

namespace {

// What is kept of the last window filled: its drawing context, and how a colour becomes one of
// its pixels. Asked of the server once a window.
struct FillTarget
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_gcontext_t context = XCB_NONE;
    // 8 bits a channel in the usual places; the bits of a 32-bit pixel outside them are alpha,
    // set opaque.
    bool usable = false;
    quint32 opaqueBits = 0;
};

// True colour with red, green and blue in bits 16-23, 8-15 and 0-7: a colour's pixel is then its
// RGB value, as the toolkit's own picture of such a window holds it.
bool findLayout(xcb_connection_t *connection, xcb_visualid_t visual, quint32 *opaqueBits)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t *v = visuals.data;
                if (v->visual_id != visual)
                    continue;
                const quint8 depth = depths.data->depth;
                const bool layout = v->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v->red_mask == 0xFF0000u
                    && v->green_mask == 0x00FF00u && v->blue_mask == 0x0000FFu && (depth == 24 || depth == 32);
                *opaqueBits = depth == 32 ? 0xFF000000u : 0;
                return layout;
            }
        }
    }
    return false;
}

FillTarget target;

FillTarget &targetFor(xcb_connection_t *connection, xcb_window_t window)
{
    if (target.connection == connection && target.window == window)
        return target;
    // Forgotten with the application, whose connection goes with it.
    if (!target.connection)
        qAddPostRoutine([] { target = FillTarget {}; });
    if (target.connection == connection && target.context != XCB_NONE)
        xcb_free_gc(connection, target.context);
    target = FillTarget {connection, window};
    const x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || !findLayout(connection, attributes->visual, &target.opaqueBits))
        return target;
    target.context = xcb_generate_id(connection);
    const quint32 noExposures = 0;
    xcb_create_gc(connection, target.context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    target.usable = true;
    return target;
}

} // namespace

bool fillAhead(QWidget *widget, const QRegion &area, const QColor &color)
{
    xcb_connection_t *connection = x11::connection();
    QWidget *top = widget->window();
    const QWindow *handle = top->windowHandle();
    // Only a window of our own holding the widget's pixels, and only a colour the paint draws
    // opaque.
    if (!connection || !handle || !handle->isExposed() || !widget->isVisible() || top->devicePixelRatio() != 1.0
        || widget->nativeParentWidget() != top || color.alpha() != 255)
        return false;
    FillTarget &target = targetFor(connection, xcb_window_t(top->winId()));
    if (!target.usable)
        return false;
    // Clipped as the widget's own paint is: to its ancestors, less the opaque widgets over it.
    const QRegion onWindow = (area & widget->visibleRegion()).translated(widget->mapTo(top, QPoint(0, 0)));
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(onWindow.rectCount()));
    for (const QRect &r : onWindow)
        rects.push_back({qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())});
    const quint32 pixel = (color.rgb() & 0xFFFFFFu) | target.opaqueBits;
    xcb_change_gc(connection, target.context, XCB_GC_FOREGROUND, &pixel);
    xcb_poly_fill_rectangle(connection, target.window, target.context, quint32(rects.size()), rects.data());
    xcb_flush(connection);
    widget->update();
    return true;
}

} // namespace tintavo::platform
