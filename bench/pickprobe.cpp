// SPDX-License-Identifier: MIT
// Times a screen-colour picker from the outside, as its user sees it: from the pointer's move to
// the picker's swatch showing the pixel under the pointer.
//   bench_pickprobe measure --swatch X,Y --start X,Y [--flips N] [--timeout-ms MS] [--poll-us US]
//                           [--gap-ms MS] [--label TEXT] [--run N] [--samples FILE]
//   bench_pickprobe locate --area X,Y,W,H --start X,Y
// Both expect a pick to be in progress: the picker follows the pointer, which stands over the
// desktop at --start with nothing covering it. On a screen of fewer bits a channel (16 bits, 5-6-5)
// a colour is compared as the screen shows it.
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
#include "bench/pickprobe.h"

#include <algorithm>

using namespace pickprobe;

namespace {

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
            if (shots[0][i] != desktop.shown(colours[0]) || shots[1][i] != desktop.shown(colours[1])
                || shots[2][i] != desktop.shown(colours[2]))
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
