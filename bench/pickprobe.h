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
        if (screen->root_depth != 24 && screen->root_depth != 32)
            fail("the screen must be 24 bits deep");
    }
    ~Desktop() { xcb_disconnect(m_c); }
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    bool contains(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < m_width && p.y < m_height; }

    // The root's background changes and the root is cleared to it; the reply of the reading
    // that follows says the server has drawn it.
    void showColour(uint32_t rgb, Point check)
    {
        const uint32_t value = rgb;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_BACK_PIXEL, &value);
        xcb_clear_area(m_c, 0, m_root, 0, 0, 0, 0);
        const uint32_t shown = pixel(check);
        if (shown != rgb) {
            char text[160];
            std::snprintf(text, sizeof text,
                "the desktop at %d, %d shows %06X instead of %06X: a window covers the pointer's place", check.x,
                check.y, shown, rgb);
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
        if (length < w * h * 4)
            fail("GetImage returned too few bytes (the screen must be 24 bits deep)");
        const uint8_t *data = xcb_get_image_data(image.get());
        const int stride = length / h;
        std::vector<uint32_t> pixels(size_t(w) * size_t(h));
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                uint32_t v = 0;
                std::memcpy(&v, data + row * stride + column * 4, 4);
                pixels[size_t(row) * size_t(w) + size_t(column)] = v & 0xFFFFFF;
            }
        }
        return pixels;
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
};

// Times the flips (pickmeasure.cpp).
int measure(const Options &o);

} // namespace pickprobe
