// SPDX-License-Identifier: MIT
// Times a screen-colour picker from the outside, as its user sees it: from the pointer's move to
// the picker's swatch showing the pixel under the pointer.
//   bench_pickprobe measure --swatch X,Y --start X,Y [--flips N] [--timeout-ms MS] [--poll-us US]
//                           [--gap-ms MS] [--label TEXT] [--run N] [--samples FILE]
//   bench_pickprobe locate --area X,Y,W,H --start X,Y
// Both expect a pick to be in progress: the picker follows the pointer, which stands over the
// desktop at --start with nothing covering it.
//
// measure: sets the desktop (the root window's background) to one colour, then N times turns it
// to the other colour, moves the pointer by one pixel and reads the root's pixel at --swatch (a
// point inside the picker's swatch, in root coordinates) every --poll-us until it shows the new
// colour. The time of a flip runs from the move to the first reading that shows the change. A
// flip whose change does not come within --timeout-ms is a failure. Prints one line,
// "FLIPS FAILURES P50_US P90_US MAX_US", and with --samples writes one JSON line a flip and a
// summary line to FILE, each carrying the --label and --run given.
//
// locate: finds a picker's swatch by its pixels. Shows the first colour, moves the pointer, takes
// the area; the second colour, the same; the first again. The swatch is the largest square of
// pixels that showed each colour in turn; prints the middle of it as "X Y SIDE".
//
// No toolkit here, only the X connection, so that what is timed is the picker and not this.
#include <algorithm>
#include <cerrno>
#include <cmath>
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

namespace {

// Neither is dark, so that a picker that changes its pointer over dark colours does not do so in
// the middle of the measurement.
constexpr uint32_t kFirstColour = 0xD04020;
constexpr uint32_t kSecondColour = 0x20A0D0;

template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T> Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "bench_pickprobe: %s\n", message.c_str());
    std::exit(1);
}

int64_t nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void sleepUntilNs(int64_t deadline)
{
    timespec ts {};
    ts.tv_sec = time_t(deadline / 1000000000);
    ts.tv_nsec = long(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) { }
}

void sleepMs(int ms)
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

std::vector<int> numbers(const char *text, size_t count, const char *what)
{
    std::vector<int> values;
    const char *p = text;
    while (values.size() < count) {
        char *end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || v < -100000 || v > 100000)
            break;
        values.push_back(int(v));
        p = end;
        if (*p == ',')
            ++p;
        else
            break;
    }
    if (values.size() != count || *p != '\0')
        fail(std::string("bad ") + what + ": " + text);
    return values;
}

int positive(const char *text, const char *what)
{
    const std::vector<int> v = numbers(text, 1, what);
    if (v[0] <= 0)
        fail(std::string(what) + " must be positive: " + text);
    return v[0];
}

Options parse(int argc, char **argv)
{
    if (argc < 2)
        fail("usage: bench_pickprobe measure|locate OPTIONS (see the top of pickprobe.cpp)");
    Options o;
    o.mode = argv[1];
    if (o.mode != "measure" && o.mode != "locate")
        fail("unknown mode " + o.mode);
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            fail(name + " needs a value");
        const char *value = argv[++i];
        if (name == "--swatch") {
            const std::vector<int> v = numbers(value, 2, "--swatch");
            o.swatch = Point {v[0], v[1]};
        } else if (name == "--start") {
            const std::vector<int> v = numbers(value, 2, "--start");
            o.start = Point {v[0], v[1]};
        } else if (name == "--area") {
            const std::vector<int> v = numbers(value, 4, "--area");
            o.areaX = v[0];
            o.areaY = v[1];
            o.areaW = v[2];
            o.areaH = v[3];
            o.haveArea = o.areaW > 0 && o.areaH > 0;
        } else if (name == "--flips") {
            o.flips = positive(value, "--flips");
        } else if (name == "--timeout-ms") {
            o.timeoutMs = positive(value, "--timeout-ms");
        } else if (name == "--poll-us") {
            o.pollUs = positive(value, "--poll-us");
        } else if (name == "--gap-ms") {
            o.gapMs = positive(value, "--gap-ms");
        } else if (name == "--label") {
            o.label = value;
        } else if (name == "--run") {
            o.run = positive(value, "--run");
        } else if (name == "--samples") {
            o.samples = value;
        } else {
            fail("unknown option " + name);
        }
    }
    if (!o.start)
        fail("--start is needed");
    if (o.mode == "measure" && !o.swatch)
        fail("measure needs --swatch");
    if (o.mode == "locate" && !o.haveArea)
        fail("locate needs --area");
    return o;
}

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

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const double at = (double(sorted.size()) - 1) * p;
    const size_t below = size_t(at);
    const size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - double(below)) * (sorted[above] - sorted[below]);
}

std::string jsonText(const std::string &text)
{
    std::string out;
    for (const char ch : text) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        if (uint8_t(ch) >= 0x20)
            out += ch;
    }
    return out;
}

// Waits up to timeoutMs for the swatch to show the colour, reading it every pollUs; returns the
// time of the reading that showed it.
std::optional<int64_t> awaitSwatch(
    Desktop &desktop, Point swatch, uint32_t colour, int64_t from, int timeoutMs, int pollUs, int *readings)
{
    const int64_t deadline = from + int64_t(timeoutMs) * 1000000;
    int64_t next = nowNs();
    int count = 0;
    for (;;) {
        const uint32_t shown = desktop.pixel(swatch);
        const int64_t at = nowNs();
        ++count;
        if (shown == colour) {
            if (readings)
                *readings = count;
            return at;
        }
        if (at >= deadline) {
            if (readings)
                *readings = count;
            return std::nullopt;
        }
        next += int64_t(pollUs) * 1000;
        if (next > at)
            sleepUntilNs(next);
        else
            next = at;
    }
}

int measure(const Options &o)
{
    Desktop desktop;
    const Point start = *o.start;
    const Point beside {start.x + 1, start.y};
    const Point swatch = *o.swatch;
    if (!desktop.contains(start) || !desktop.contains(beside) || !desktop.contains(swatch))
        fail("--start and --swatch must lie on the screen");

    FILE *samples = nullptr;
    if (!o.samples.empty()) {
        samples = std::fopen(o.samples.c_str(), "w");
        if (!samples)
            fail("cannot write " + o.samples);
    }

    // The picker is brought to the first colour by a move. Every move here goes to the other of
    // the two places: a move there and straight back can reach the picker as one move to where
    // the pointer already was, which a toolkit drops.
    uint32_t current = kFirstColour;
    bool atStart = false;
    desktop.showColour(current, beside);
    desktop.movePointer(beside);
    if (!awaitSwatch(desktop, swatch, current, nowNs(), 2000, o.pollUs, nullptr))
        fail("the swatch at " + std::to_string(swatch.x) + ", " + std::to_string(swatch.y)
            + " did not take the desktop's colour within 2 s: is a pick in progress, and is that the swatch?");

    // A small spread in the gaps, so that no flip keeps falling at the same moment of a picker's
    // own timer.
    uint32_t seed = 12345;
    std::vector<double> timesUs;
    int failures = 0;
    for (int flip = 0; flip < o.flips; ++flip) {
        seed = seed * 1103515245u + 12345u;
        sleepMs(o.gapMs + int((seed >> 16) % 5));
        // A picker left behind by a failed flip is brought back first, or the next flip would be
        // seen at once.
        if (desktop.pixel(swatch) != current) {
            desktop.movePointer(atStart ? beside : start);
            atStart = !atStart;
            if (!awaitSwatch(desktop, swatch, current, nowNs(), 2000, o.pollUs, nullptr))
                fail("the picker stopped following the pointer after flip " + std::to_string(flip));
        }
        const uint32_t next = current == kFirstColour ? kSecondColour : kFirstColour;
        const Point to = atStart ? beside : start;
        desktop.showColour(next, to);
        const int64_t moved = nowNs();
        desktop.movePointer(to);
        int readings = 0;
        const std::optional<int64_t> seen = awaitSwatch(desktop, swatch, next, moved, o.timeoutMs, o.pollUs, &readings);
        atStart = !atStart;
        current = next;
        if (seen) {
            const double us = double(*seen - moved) / 1000.0;
            timesUs.push_back(us);
            if (samples)
                std::fprintf(samples,
                    "{\"picker\":\"%s\",\"run\":%d,\"flip\":%d,\"ok\":true,\"us\":%.1f,\"readings\":%d}\n",
                    jsonText(o.label).c_str(), o.run, flip, us, readings);
        } else {
            ++failures;
            if (samples)
                std::fprintf(samples, "{\"picker\":\"%s\",\"run\":%d,\"flip\":%d,\"ok\":false,\"timeout_ms\":%d}\n",
                    jsonText(o.label).c_str(), o.run, flip, o.timeoutMs);
        }
    }
    desktop.showColour(kFirstColour, atStart ? start : beside);

    std::vector<double> sorted = timesUs;
    std::sort(sorted.begin(), sorted.end());
    const double p50 = percentile(sorted, 0.5);
    const double p90 = percentile(sorted, 0.9);
    const double max = sorted.empty() ? 0 : sorted.back();
    if (samples) {
        std::fprintf(samples,
            "{\"picker\":\"%s\",\"run\":%d,\"summary\":true,\"flips\":%d,\"failures\":%d,\"p50_us\":%.1f,\"p90_us\":%."
            "1f,"
            "\"max_us\":%.1f,\"poll_us\":%d,\"timeout_ms\":%d}\n",
            jsonText(o.label).c_str(), o.run, o.flips, failures, p50, p90, max, o.pollUs, o.timeoutMs);
        std::fclose(samples);
    }
    std::printf("%d %d %.1f %.1f %.1f\n", o.flips, failures, p50, p90, max);
    return 0;
}

int locate(const Options &o)
{
    Desktop desktop;
    const Point start = *o.start;
    const Point beside {start.x + 1, start.y};
    if (!desktop.contains(start) || !desktop.contains(beside) || !desktop.contains({o.areaX, o.areaY})
        || !desktop.contains({o.areaX + o.areaW - 1, o.areaY + o.areaH - 1}))
        fail("--start and --area must lie on the screen");

    const uint32_t colours[3] = {kFirstColour, kSecondColour, kFirstColour};
    std::vector<uint32_t> shots[3];
    // The pointer stands at --start; each shot moves it to the other place.
    for (int i = 0; i < 3; ++i) {
        const Point to = i % 2 == 0 ? beside : start;
        desktop.showColour(colours[i], to);
        desktop.movePointer(to);
        // Long enough for any picker that follows the pointer at all.
        sleepMs(400);
        shots[i] = desktop.area(o.areaX, o.areaY, o.areaW, o.areaH);
    }
    // The largest square of pixels that took each colour in turn.
    const int w = o.areaW;
    const int h = o.areaH;
    std::vector<int> side(size_t(w) * size_t(h), 0);
    int best = 0, bestX = 0, bestY = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (shots[0][i] != colours[0] || shots[1][i] != colours[1] || shots[2][i] != colours[2])
                continue;
            int s = 1;
            if (x > 0 && y > 0)
                s = 1 + std::min({side[i - 1], side[i - size_t(w)], side[i - size_t(w) - 1]});
            side[i] = s;
            if (s > best) {
                best = s;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (best < 3)
        fail("no part of the area followed the pixel under the pointer");
    std::printf("%d %d %d\n", o.areaX + bestX - best / 2, o.areaY + bestY - best / 2, best);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    return options.mode == "measure" ? measure(options) : locate(options);
}
