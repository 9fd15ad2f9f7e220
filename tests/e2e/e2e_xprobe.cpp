// Looks at a running X server for the end-to-end scripts:
//   e2e_xprobe pixel X Y            prints the root window's pixel at X, Y as "R G B"
//   e2e_xprobe shot WINDOW OUT.png  saves the top-level frame holding WINDOW (decimal or 0x hex id)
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
    if ((layout.bitsPerPixel != 24 && layout.bitsPerPixel != 32) || !layout.masks[0])
        fail("unsupported pixel format: depth " + std::to_string(depth) + ", " + std::to_string(layout.bitsPerPixel)
            + " bits per pixel (a TrueColor screen of depth 24 is needed)");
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

void usage()
{
    std::fputs("usage: e2e_xprobe pixel X Y\n"
               "       e2e_xprobe shot WINDOW_ID OUT.png\n",
        stderr);
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pixel" && argc == 4)
        return pixel(argv[2], argv[3]);
    if (command == "shot" && argc == 4)
        return shot(argv[2], argv[3]);
    usage();
    return 2;
}
