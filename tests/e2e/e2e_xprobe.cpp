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

#include <QImage>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <xcb/xcb.h>

namespace {

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "e2e_xprobe: %s\n", message.c_str());
    std::exit(1);
}

std::optional<long> parseNumber(const char *text)
{
    if (!text || !*text)
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

struct Server
{
    xcb_connection_t *connection = nullptr;
    xcb_screen_t *screen = nullptr;

    Server()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            const char *display = std::getenv("DISPLAY");
            fail(std::string("cannot connect to the X server at DISPLAY=") + (display ? display : "(unset)"));
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            fail("the X server reports no screen " + std::to_string(screenNumber));
        screen = it.data;
    }
    ~Server() { xcb_disconnect(connection); }
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
};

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

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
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

// ---------------------------------------------------------------------------------------------
// The clipboard manager stand-in

xcb_atom_t internAtom(const Server &server, const char *name)
{
    auto answer = reply(xcb_intern_atom_reply(
        server.connection, xcb_intern_atom(server.connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    if (!answer)
        fail(std::string("cannot intern the atom ") + name);
    return answer->atom;
}

struct ClipAtoms
{
    xcb_atom_t manager, clipboard, saveTargets, targets, utf8, text, incoming;
};

void notify(const Server &server, const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t event {};
    event.response_type = XCB_SELECTION_NOTIFY;
    event.time = request.time;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    xcb_send_event(
        server.connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(server.connection);
}

// The next event of TYPE, within TIMEOUT_MS; the others that come first are dropped, except
// requests, which are refused so that nobody waits on us meanwhile.
xcb_generic_event_t *waitForEvent(const Server &server, uint8_t type, int timeoutMs)
{
    const int fd = xcb_get_file_descriptor(server.connection);
    for (int waited = 0; waited <= timeoutMs;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(server.connection)) {
            const uint8_t got = event->response_type & 0x7f;
            if (got == type)
                return event;
            if (got == XCB_SELECTION_REQUEST)
                notify(server, *reinterpret_cast<xcb_selection_request_event_t *>(event), XCB_NONE);
            std::free(event);
        }
        if (xcb_connection_has_error(server.connection))
            std::exit(0);
        pollfd pfd {fd, POLLIN, 0};
        ::poll(&pfd, 1, 10);
        waited += 10;
    }
    return nullptr;
}

// Asks the clipboard's owner for its text as UTF8_STRING; nullopt when it gives none.
std::optional<std::string> fetchClipboardText(const Server &server, const ClipAtoms &atoms, xcb_window_t window)
{
    xcb_convert_selection(server.connection, window, atoms.clipboard, atoms.utf8, atoms.incoming, XCB_CURRENT_TIME);
    xcb_flush(server.connection);
    xcb_generic_event_t *event = waitForEvent(server, XCB_SELECTION_NOTIFY, 3000);
    if (!event) {
        say("the clipboard's owner did not answer within 3 s");
        return std::nullopt;
    }
    const auto property = reinterpret_cast<xcb_selection_notify_event_t *>(event)->property;
    std::free(event);
    if (property == XCB_NONE) {
        say("the clipboard's owner refused UTF8_STRING");
        return std::nullopt;
    }
    auto value = reply(xcb_get_property_reply(server.connection,
        xcb_get_property(server.connection, 1, window, atoms.incoming, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr));
    if (!value || value->format != 8)
        return std::nullopt;
    return std::string(static_cast<const char *>(xcb_get_property_value(value.get())),
        size_t(xcb_get_property_value_length(value.get())));
}

void serveText(
    const Server &server, const ClipAtoms &atoms, const xcb_selection_request_event_t &request, const std::string &text)
{
    // A requestor that names no property is an old one: the target is the property then.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    if (request.target == atoms.targets) {
        const xcb_atom_t offered[] = {atoms.targets, atoms.utf8, atoms.text, XCB_ATOM_STRING};
        xcb_change_property(server.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
            uint32_t(std::size(offered)), offered);
    } else if (request.target == atoms.utf8 || request.target == atoms.text || request.target == XCB_ATOM_STRING) {
        const xcb_atom_t type = request.target == XCB_ATOM_STRING ? xcb_atom_t(XCB_ATOM_STRING) : atoms.utf8;
        xcb_change_property(server.connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
            uint32_t(text.size()), text.data());
    } else {
        notify(server, request, XCB_NONE);
        return;
    }
    notify(server, request, property);
}

xcb_window_t selectionOwner(const Server &server, xcb_atom_t selection)
{
    auto owner = reply(xcb_get_selection_owner_reply(
        server.connection, xcb_get_selection_owner(server.connection, selection), nullptr));
    return owner ? owner->owner : xcb_window_t(XCB_NONE);
}

ClipAtoms clipAtoms(const Server &server)
{
    return {internAtom(server, "CLIPBOARD_MANAGER"), internAtom(server, "CLIPBOARD"),
        internAtom(server, "SAVE_TARGETS"), internAtom(server, "TARGETS"), internAtom(server, "UTF8_STRING"),
        internAtom(server, "TEXT"), internAtom(server, "E2E_CLIPMANAGER_TEXT")};
}

// A window of ours that owns CLIPBOARD_MANAGER, as a clipboard manager's does.
xcb_window_t becomeClipboardManager(const Server &server, const ClipAtoms &atoms)
{
    const xcb_window_t window = xcb_generate_id(server.connection);
    xcb_create_window(server.connection, XCB_COPY_FROM_PARENT, window, server.screen->root, -10, -10, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(server.connection, window, atoms.manager, XCB_CURRENT_TIME);
    if (selectionOwner(server, atoms.manager) != window)
        fail("clipmanager: cannot own CLIPBOARD_MANAGER");
    return window;
}

int clipManager(const std::string &mode)
{
    if (mode != "save" && mode != "stall")
        fail("clipmanager: the mode is save or stall");
    const bool saves = mode == "save";
    const Server server;
    const ClipAtoms atoms = clipAtoms(server);
    const xcb_window_t window = becomeClipboardManager(server, atoms);
    say("ready");

    std::optional<std::string> saved; // the text while we own the clipboard
    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            return 0;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            const auto *clear = reinterpret_cast<xcb_selection_clear_event_t *>(event);
            if (clear->selection == atoms.clipboard) {
                saved.reset();
                say("clipboard taken by another program");
            } else if (clear->selection == atoms.manager) {
                say("CLIPBOARD_MANAGER taken by another program");
                return 0;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
                if (!saves) {
                    say("SAVE_TARGETS left unanswered");
                } else if (auto text = fetchClipboardText(server, atoms, window)) {
                    // Own the clipboard before answering, so that it is never without an owner.
                    xcb_set_selection_owner(server.connection, window, atoms.clipboard, XCB_CURRENT_TIME);
                    saved = std::move(text);
                    notify(server, request, request.property);
                    say("saved " + *saved);
                } else {
                    notify(server, request, XCB_NONE);
                    say("SAVE_TARGETS: the clipboard gave no text");
                }
            } else if (request.selection == atoms.clipboard && saved) {
                serveText(server, atoms, request, *saved);
            } else {
                notify(server, request, XCB_NONE);
            }
        }
        std::free(event);
    }
}

// Asks the clipboard's owner for its targets again and again, without waiting for the answers,
// until it owns the clipboard no more.
void floodClipboardOwner(const Server &server, const ClipAtoms &atoms, xcb_window_t window)
{
    const xcb_window_t owner = selectionOwner(server, atoms.clipboard);
    long requests = 0;
    while (owner != XCB_NONE && selectionOwner(server, atoms.clipboard) == owner) {
        for (int i = 0; i < 200; ++i)
            xcb_convert_selection(
                server.connection, window, atoms.clipboard, atoms.targets, atoms.incoming, XCB_CURRENT_TIME);
        xcb_flush(server.connection);
        requests += 200;
        while (xcb_generic_event_t *event = xcb_poll_for_event(server.connection))
            std::free(event);
        if (xcb_connection_has_error(server.connection))
            std::exit(0);
    }
    say("flooded the clipboard's owner with " + std::to_string(requests) + " requests until it went");
}

// The clipboard managers that misbehave when asked to save: flood or grab.
int misbehavingClipManager(const std::string &mode)
{
    const Server server;
    const ClipAtoms atoms = clipAtoms(server);
    const xcb_window_t window = becomeClipboardManager(server, atoms);
    say("ready");

    for (;;) {
        xcb_generic_event_t *event = xcb_wait_for_event(server.connection);
        if (!event)
            return 0;
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            const auto request = *reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request.selection == atoms.manager && request.target == atoms.saveTargets) {
                if (mode == "flood") {
                    say("SAVE_TARGETS answered with a flood of requests");
                    floodClipboardOwner(server, atoms, window);
                } else {
                    xcb_grab_server(server.connection);
                    xcb_flush(server.connection);
                    say("SAVE_TARGETS answered with a grab of the server");
                    ::poll(nullptr, 0, 20000);
                    xcb_ungrab_server(server.connection);
                    xcb_flush(server.connection);
                    say("the server is free again");
                }
            } else {
                notify(server, request, XCB_NONE);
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
