// SPDX-License-Identifier: MIT
#include "platform/screenfill.h"

#include "platform/pixellayout.h"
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
    bool usable = false;
    PixelLayout layout;
    int depth = 0;
};

// The window's visual, where it is TrueColor: a colour's pixel is then made from the visual's
// masks, at any depth (5-6-5 bits at 16 as well as 8 a channel at 24 and 32).
bool findLayout(xcb_connection_t *connection, xcb_visualid_t visual, FillTarget *target)
{
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                const xcb_visualtype_t *v = visuals.data;
                if (v->visual_id != visual)
                    continue;
                target->depth = depths.data->depth;
                target->layout.trueColor = v->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
                target->layout.redMask = v->red_mask;
                target->layout.greenMask = v->green_mask;
                target->layout.blueMask = v->blue_mask;
                return target->layout.trueColor && v->red_mask && v->green_mask && v->blue_mask;
            }
        }
    }
    return false;
}

// An edge in the toolkit's units as the toolkit's paint puts it in device pixels: rounded, so that
// a fill ends where the widget's own paint and its neighbours' meet.
qint16 deviceEdge(int logical, qreal devicePixelRatio)
{
    return qint16(qRound(logical * devicePixelRatio));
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
    target = FillTarget {};
    target.connection = connection;
    target.window = window;
    const x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || !findLayout(connection, attributes->visual, &target))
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
    if (!connection || !handle || !handle->isExposed() || !widget->isVisible() || widget->nativeParentWidget() != top
        || color.alpha() != 255)
        return false;
    FillTarget &target = targetFor(connection, xcb_window_t(top->winId()));
    if (!target.usable)
        return false;
    // Clipped as the widget's own paint is: to its ancestors, less the opaque widgets over it.
    const QRegion onWindow = (area & widget->visibleRegion()).translated(widget->mapTo(top, QPoint(0, 0)));
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(onWindow.rectCount()));
    const qreal dpr = top->devicePixelRatio();
    for (const QRect &r : onWindow) {
        const qint16 left = deviceEdge(r.x(), dpr);
        const qint16 upper = deviceEdge(r.y(), dpr);
        rects.push_back({left, upper, quint16(deviceEdge(r.x() + r.width(), dpr) - left),
            quint16(deviceEdge(r.y() + r.height(), dpr) - upper)});
    }
    const quint32 pixel = pixelOfColour(color.rgb(), target.layout, target.depth);
    xcb_change_gc(connection, target.context, XCB_GC_FOREGROUND, &pixel);
    xcb_poly_fill_rectangle(connection, target.window, target.context, quint32(rects.size()), rects.data());
    xcb_flush(connection);
    widget->update();
    return true;
}

} // namespace tintavo::platform
