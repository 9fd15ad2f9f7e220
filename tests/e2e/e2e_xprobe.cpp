// SPDX-License-Identifier: MIT
// Looks at a running X server for the end-to-end scripts:
//   e2e_xprobe pixel X Y            prints the root window's pixel at X, Y as "R G B"
//   e2e_xprobe shot WINDOW OUT.png  saves the top-level frame holding WINDOW (decimal or 0x hex id)
//   e2e_xprobe window X Y W H RRGGBB
//                                   shows a plain window of that colour there, above the others and
//                                   left alone by the window manager, until killed; the server
//                                   draws it (a background colour)
//   e2e_xprobe drawnwindow X Y W H RRGGBB
//                                   the same, but with no background: the probe draws it itself
//                                   each time the server asks (Expose), as toolkits' windows are
//                                   drawn, so an area uncovered shows what lay on it until then
//   e2e_xprobe clipmanager save     a clipboard manager: on a SAVE_TARGETS request it fetches the
//                                   clipboard's text, then owns the clipboard and serves that text
//   e2e_xprobe clipmanager stall    claims to be the clipboard manager and never answers
//   e2e_xprobe clipmanager flood    claims to be the clipboard manager; on a SAVE_TARGETS request
//                                   it asks the clipboard's owner for its targets without pause
//                                   for as long as that owns the clipboard, and never answers
//   e2e_xprobe clipmanager grab     claims to be the clipboard manager; on a SAVE_TARGETS request
//                                   it grabs the server for 20 s (nobody else is served), and
//                                   never answers
//   e2e_xprobe pointer              prints "free" when a grab of the pointer can be taken (no
//                                   program holds it), "taken" when one holds it
//   e2e_xprobe holdpointer          takes the pointer and the keyboard and keeps them until killed
//   e2e_xprobe destroy WINDOW       destroys a window of another program (decimal or 0x hex id)
// The ones that stay print "ready" once they are in place, and what they do, one line each.
// The server is the one $DISPLAY names. Errors go to stderr with a nonzero status.

#include "e2e_xprobe.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

using namespace xprobe;

namespace {

// How the root visual lays out one pixel of a ZPixmap image.
struct PixelLayout
{
    int bitsPerPixel = 0;
    bool msbFirst = false;
    uint32_t masks[3] {}; // red, green, blue
};

PixelLayout pixelLayout(const Server &server, uint8_t depth)
{
    PixelLayout layout;
    const xcb_setup_t *setup = xcb_get_setup(server.connection);
    layout.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            layout.bitsPerPixel = f.data->bits_per_pixel;
    }
    for (auto d = xcb_screen_allowed_depths_iterator(server.screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == server.screen->root_visual) {
                layout.masks[0] = v.data->red_mask;
                layout.masks[1] = v.data->green_mask;
                layout.masks[2] = v.data->blue_mask;
            }
        }
    }
    const int bits = layout.bitsPerPixel;
    if ((bits != 16 && bits != 24 && bits != 32) || !layout.masks[0])
        fail("unsupported pixel format: depth " + std::to_string(depth) + ", " + std::to_string(bits)
            + " bits per pixel (a TrueColor screen of depth 15, 16, 24 or 30 is needed)");
    return layout;
}

// The 0..255 value of one channel, whatever its mask's width and place.
int channel(uint32_t pixel, uint32_t mask)
{
    int shift = 0;
    while (!((mask >> shift) & 1u))
        ++shift;
    const uint32_t max = mask >> shift;
    return int((((pixel & mask) >> shift) * 255u + max / 2) / max);
}

QRgb toRgb(const uint8_t *p, const PixelLayout &layout)
{
    const int bytes = layout.bitsPerPixel / 8;
    uint32_t pixel = 0;
    for (int i = 0; i < bytes; ++i)
        pixel |= uint32_t(p[layout.msbFirst ? bytes - 1 - i : i]) << (8 * i);
    return qRgb(channel(pixel, layout.masks[0]), channel(pixel, layout.masks[1]), channel(pixel, layout.masks[2]));
}

QImage grabRoot(const Server &server, int x, int y, int width, int height)
{
    auto cookie = xcb_get_image(server.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, server.screen->root, int16_t(x),
        int16_t(y), uint16_t(width), uint16_t(height), ~0u);
    xcb_generic_error_t *error = nullptr;
    auto image = reply(xcb_get_image_reply(server.connection, cookie, &error));
    if (!image) {
        const int code = error ? error->error_code : 0;
        std::free(error);
        fail("GetImage of " + std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + ","
            + std::to_string(y) + " failed (X error " + std::to_string(code) + ")");
    }
    const PixelLayout layout = pixelLayout(server, image->depth);
    const uint8_t *data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    const int stride = height > 0 ? length / height : 0;
    if (stride * 8 < width * layout.bitsPerPixel)
        fail("GetImage returned " + std::to_string(length) + " bytes, too few for the region");

    QImage result(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row) {
        const uint8_t *line = data + ptrdiff_t(row) * stride;
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(row));
        for (int col = 0; col < width; ++col)
            out[col] = toRgb(line + ptrdiff_t(col) * (layout.bitsPerPixel / 8), layout);
    }
    return result;
}

int pixel(const char *xText, const char *yText)
{
    const auto x = parseNumber(xText);
    const auto y = parseNumber(yText);
    if (!x || !y)
        fail("pixel: X and Y must be whole numbers");
    const Server server;
    if (*x < 0 || *y < 0 || *x >= server.screen->width_in_pixels || *y >= server.screen->height_in_pixels)
        fail("pixel: " + std::to_string(*x) + "," + std::to_string(*y) + " lies outside the "
            + std::to_string(server.screen->width_in_pixels) + "x" + std::to_string(server.screen->height_in_pixels)
            + " screen");
    const QRgb rgb = grabRoot(server, int(*x), int(*y), 1, 1).pixel(0, 0);
    std::printf("%d %d %d\n", qRed(rgb), qGreen(rgb), qBlue(rgb));
    return 0;
}

// The window manager reparents a client into its frame: the frame is the ancestor whose parent is the root.
xcb_window_t topLevelAncestor(const Server &server, xcb_window_t window)
{
    for (;;) {
        auto tree = reply(xcb_query_tree_reply(server.connection, xcb_query_tree(server.connection, window), nullptr));
        if (!tree)
            fail("no window with the id " + std::to_string(window));
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

int shot(const char *windowText, const char *outPath)
{
    const auto id = parseNumber(windowText);
    if (!id || *id <= 0)
        fail("shot: WINDOW must be a window id such as 0x1a00003 or 27262979");
    const Server server;
    const xcb_window_t frame = topLevelAncestor(server, xcb_window_t(*id));
    auto geometry
        = reply(xcb_get_geometry_reply(server.connection, xcb_get_geometry(server.connection, frame), nullptr));
    if (!geometry)
        fail("shot: cannot read the geometry of window " + std::to_string(frame));
    auto attributes = reply(xcb_get_window_attributes_reply(
        server.connection, xcb_get_window_attributes(server.connection, frame), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        fail("shot: window " + std::to_string(frame) + " is not viewable");

    // The frame's own border belongs to the picture; what lies off the screen cannot be read.
    const int border = geometry->border_width;
    const int left = std::max(0, int(geometry->x));
    const int top = std::max(0, int(geometry->y));
    const int right = std::min<int>(server.screen->width_in_pixels, geometry->x + geometry->width + 2 * border);
    const int bottom = std::min<int>(server.screen->height_in_pixels, geometry->y + geometry->height + 2 * border);
    if (right <= left || bottom <= top)
        fail("shot: window " + std::to_string(frame) + " lies outside the screen");

    const QImage image = grabRoot(server, left, top, right - left, bottom - top);
    if (!image.save(QString::fromLocal8Bit(outPath), "PNG"))
        fail(std::string("shot: cannot write ") + outPath);
    return 0;
}

// The pixel value the root visual stores for a colour.
uint32_t pixelValue(const Server &server, QRgb rgb)
{
    const PixelLayout layout = pixelLayout(server, server.screen->root_depth);
    const int values[3] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
    uint32_t pixel = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t mask = layout.masks[i];
        int shift = 0;
        while (!((mask >> shift) & 1u))
            ++shift;
        const uint32_t max = mask >> shift;
        pixel |= ((uint32_t(values[i]) * max + 127) / 255) << shift;
    }
    return pixel;
}

// Blocks until the server's connection breaks, which is how a helper left running ends with it.
[[noreturn]] void stayUntilKilled(const Server &server)
{
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            std::exit(0);
        std::free(event);
    }
}

int plainWindow(char **args, bool drawnByUs)
{
    const auto x = parseNumber(args[0]);
    const auto y = parseNumber(args[1]);
    const auto width = parseNumber(args[2]);
    const auto height = parseNumber(args[3]);
    const std::string colourText = args[4];
    const auto colour
        = colourText.size() == 6 && colourText.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos
        ? parseNumber(("0x" + colourText).c_str())
        : std::nullopt;
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0 || !colour)
        fail("window: X Y W H must be whole numbers (W and H above 0), the colour six hex digits as RRGGBB");
    const Server server;
    const xcb_window_t window = xcb_generate_id(server.connection);
    const uint32_t pixel = pixelValue(server, QRgb(*colour));
    // Override-redirect: the window manager neither frames nor moves it, and it is mapped on top.
    if (drawnByUs) {
        const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(server.connection, XCB_COPY_FROM_PARENT, window, server.screen->root, int16_t(*x),
            int16_t(*y), uint16_t(*width), uint16_t(*height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            server.screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    } else {
        const uint32_t values[] = {pixel, 1};
        xcb_create_window(server.connection, XCB_COPY_FROM_PARENT, window, server.screen->root, int16_t(*x),
            int16_t(*y), uint16_t(*width), uint16_t(*height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
            server.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    }
    xcb_map_window(server.connection, window);
    auto attributes = reply(xcb_get_window_attributes_reply(
        server.connection, xcb_get_window_attributes(server.connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        fail("window: the window did not become viewable");
    if (!drawnByUs) {
        say("ready " + std::to_string(window));
        stayUntilKilled(server);
    }
    const xcb_gcontext_t gc = xcb_generate_id(server.connection);
    xcb_create_gc(server.connection, gc, window, XCB_GC_FOREGROUND, &pixel);
    bool ready = false;
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            return 0;
        if ((event->response_type & 0x7f) == XCB_EXPOSE) {
            const auto *expose = reinterpret_cast<xcb_expose_event_t *>(event);
            const xcb_rectangle_t area {int16_t(expose->x), int16_t(expose->y), expose->width, expose->height};
            xcb_poly_fill_rectangle(server.connection, window, gc, 1, &area);
            xcb_flush(server.connection);
            if (!ready && expose->count == 0) {
                ready = true;
                say("ready " + std::to_string(window));
            }
        }
        std::free(event);
    }
}

void usage()
{
    std::fputs("usage: e2e_xprobe pixel X Y\n"
               "       e2e_xprobe shot WINDOW_ID OUT.png\n"
               "       e2e_xprobe window X Y W H RRGGBB\n"
               "       e2e_xprobe drawnwindow X Y W H RRGGBB\n"
               "       e2e_xprobe clipmanager save|stall\n"
               "       e2e_xprobe clipmanager flood|grab\n"
               "       e2e_xprobe pointer | holdpointer | destroy WINDOW\n",
        stderr);
}

// Whether a program holds the pointer: a grab of our own is refused while one does, and let go
// at once when it is taken.
int pointerState()
{
    const Server server;
    auto grab = reply(xcb_grab_pointer_reply(server.connection,
        xcb_grab_pointer(server.connection, 0, server.screen->root, XCB_EVENT_MASK_POINTER_MOTION, XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!grab)
        fail("pointer: no answer to the grab");
    const bool free = grab->status == XCB_GRAB_STATUS_SUCCESS;
    if (free) {
        xcb_ungrab_pointer(server.connection, XCB_CURRENT_TIME);
        xcb_flush(server.connection);
    }
    std::puts(free ? "free" : "taken");
    return 0;
}

// Another program that has the pointer and the keyboard, as a menu of its own takes them.
int holdPointer()
{
    const Server server;
    auto pointer = reply(xcb_grab_pointer_reply(server.connection,
        xcb_grab_pointer(server.connection, 0, server.screen->root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
        nullptr));
    auto keyboard = reply(xcb_grab_keyboard_reply(server.connection,
        xcb_grab_keyboard(
            server.connection, 0, server.screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS || !keyboard
        || keyboard->status != XCB_GRAB_STATUS_SUCCESS)
        fail("holdpointer: the pointer or the keyboard is held by another program");
    std::puts("ready");
    std::fflush(stdout);
    while (auto event = reply(xcb_wait_for_event(server.connection))) { }
    return 0;
}

// A window destroyed from another connection, as a hostile or confused program can.
int destroyWindow(const char *idText)
{
    const auto id = parseNumber(idText);
    if (!id || *id <= 0)
        fail("destroy: WINDOW must be a window id");
    const Server server;
    xcb_generic_error_t *error
        = xcb_request_check(server.connection, xcb_destroy_window_checked(server.connection, xcb_window_t(*id)));
    if (error) {
        const int code = error->error_code;
        std::free(error);
        fail("destroy: X error " + std::to_string(code) + " for window " + idText);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pixel" && argc == 4)
        return pixel(argv[2], argv[3]);
    if (command == "shot" && argc == 4)
        return shot(argv[2], argv[3]);
    if (command == "window" && argc == 7)
        return plainWindow(argv + 2, false);
    if (command == "drawnwindow" && argc == 7)
        return plainWindow(argv + 2, true);
    if (command == "clipmanager" && argc == 3 && (std::string(argv[2]) == "flood" || std::string(argv[2]) == "grab"))
        return misbehavingClipManager(argv[2]);
    if (command == "clipmanager" && argc == 3)
        return clipManager(argv[2]);
    if (command == "pointer" && argc == 2)
        return pointerState();
    if (command == "holdpointer" && argc == 2)
        return holdPointer();
    if (command == "destroy" && argc == 3)
        return destroyWindow(argv[2]);
    usage();
    return 2;
}
