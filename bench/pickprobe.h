// SPDX-License-Identifier: MIT
#pragma once
// What the parts of bench_pickprobe share: its options, the clock, and the desktop it sets to one
// colour or the other and reads pixels of.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <time.h>
#include <vector>
#include <xcb/xcb.h>

namespace pickprobe {

// Neither is dark, so that a picker that changes its pointer over dark colours does not do so in
// the middle of the measurement.
inline constexpr uint32_t kFirstColour = 0xD04020;
inline constexpr uint32_t kSecondColour = 0x20A0D0;

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

[[noreturn]] inline void fail(const std::string &message)
{
    std::fprintf(stderr, "bench_pickprobe: %s\n", message.c_str());
    std::exit(1);
}

inline int64_t nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline void sleepUntilNs(int64_t deadline)
{
    timespec ts {};
    ts.tv_sec = time_t(deadline / 1000000000);
    ts.tv_nsec = long(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) { }
}

inline void sleepMs(int ms)
{
    sleepUntilNs(nowNs() + int64_t(ms) * 1000000);
}

struct Point
{
    int x = 0;
    int y = 0;
};

struct Options
{
    std::string mode;
    std::optional<Point> swatch;
    std::optional<Point> start;
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
    bool haveArea = false;
    int flips = 100;
    int timeoutMs = 200;
    int pollUs = 500;
    int gapMs = 30;
    std::string label = "picker";
    int run = 1;
    std::string samples;
};

class Desktop
{
public:
    Desktop()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            fail("cannot connect to the X server (DISPLAY)");
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = screen->root;
        m_width = screen->width_in_pixels;
        m_height = screen->height_in_pixels;
        readLayout(screen);
    }
    ~Desktop() { xcb_disconnect(m_c); }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }

    // A colour (0xRRGGBB) as this screen shows it: each channel cut to the bits its pixels hold
    // and read back as 0..255, so that a picker that takes the pixel and shows it gives the same.
    uint32_t shown(uint32_t rgb) const { return colourOf(valueOf(rgb)); }

    // The root's background changes and the root is cleared to it; the reply of the reading
    // that follows says the server has drawn it.
    void showColour(uint32_t rgb, Point check)
    {
        const uint32_t value = valueOf(rgb);
        xcb_change_window_attributes(m_c, m_root, XCB_CW_BACK_PIXEL, &value);
        xcb_clear_area(m_c, 0, m_root, 0, 0, 0, 0);
        const uint32_t seen = pixel(check);
        if (seen != shown(rgb)) {
            char text[160];
            std::snprintf(text, sizeof text,
                "the desktop at %d, %d shows %06X instead of %06X: a window covers the pointer's place", check.x,
                check.y, seen, shown(rgb));
            fail(text);
        }
    }

    void movePointer(Point to)
    {
        xcb_warp_pointer(m_c, XCB_NONE, m_root, 0, 0, 0, 0, int16_t(to.x), int16_t(to.y));
        xcb_flush(m_c);
    }

    uint32_t pixel(Point at)
    {
        const std::vector<uint32_t> one = area(at.x, at.y, 1, 1);
        return one[0];
    }

    std::vector<uint32_t> area(int x, int y, int w, int h)
    {
        auto image = reply(xcb_get_image_reply(m_c,
            xcb_get_image(
                m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u),
            nullptr));
        if (!image)
            fail("GetImage of the root failed (outside the screen?)");
        const int length = xcb_get_image_data_length(image.get());
        if (length < w * h * m_bytes)
            fail("GetImage returned too few bytes for the screen's pixels");
        const uint8_t *data = xcb_get_image_data(image.get());
        const int stride = length / h;
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                const uint8_t *p = data + row * stride + column * m_bytes;
                uint32_t v = 0;
                for (int i = 0; i < m_bytes; ++i)
                    v |= uint32_t(p[m_msbFirst ? m_bytes - 1 - i : i]) << (8 * i);
                pixels[size_t(row) * size_t(w) + size_t(column)] = colourOf(v);
            }
        }
        return pixels;
    }

private:
    // The root's TrueColor visual at 16, 24 or 32 bits a pixel: where each channel lies.
    void readLayout(const xcb_screen_t *screen)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_c);
        m_msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
            if (formats.data->depth == screen->root_depth)
                m_bytes = formats.data->bits_per_pixel / 8;
        }
        for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
            for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == screen->root_visual && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
                    m_masks[0] = v.data->red_mask;
                    m_masks[1] = v.data->green_mask;
                    m_masks[2] = v.data->blue_mask;
                }
            }
        }
        if ((m_bytes != 2 && m_bytes != 3 && m_bytes != 4) || !m_masks[0] || !m_masks[1] || !m_masks[2])
            fail("the screen must be TrueColor at 16, 24 or 32 bits a pixel");
    }

    static int shiftOf(uint32_t mask) { return __builtin_ctz(mask); }
    static int widthOf(uint32_t mask) { return __builtin_popcount(mask); }

    // 0xRRGGBB as a pixel value: each channel's low bits dropped to its mask's width.
    uint32_t valueOf(uint32_t rgb) const
    {
        uint32_t value = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t channel = (rgb >> (16 - 8 * i)) & 0xFF;
            const int width = widthOf(m_masks[i]);
            const uint32_t bits = width >= 8 ? channel << (width - 8) : channel >> (8 - width);
            value |= (bits << shiftOf(m_masks[i])) & m_masks[i];
        }
        return value;
    }

    // A pixel value as 0xRRGGBB, each channel scaled from its width to 0..255 with rounding.
    uint32_t colourOf(uint32_t value) const
    {
        uint32_t rgb = 0;
        for (int i = 0; i < 3; ++i) {
            const uint32_t full = m_masks[i] >> shiftOf(m_masks[i]);
            const uint32_t bits = (value & m_masks[i]) >> shiftOf(m_masks[i]);
            rgb |= ((bits * 255 + full / 2) / full) << (16 - 8 * i);
        }
        return rgb;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
    int m_bytes = 0;
    bool m_msbFirst = false;
    uint32_t m_masks[3] = {};
};

// Times the flips (pickmeasure.cpp).
int measure(const Options &o);

} // namespace pickprobe
