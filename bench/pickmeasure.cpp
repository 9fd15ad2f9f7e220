// SPDX-License-Identifier: MIT
// bench_pickprobe measure: the flips of the desktop's colour, each timed from the pointer's move to
// the swatch showing the new colour, and their figures printed and written as JSON lines.
#include "bench/pickprobe.h"

#include <algorithm>

namespace pickprobe {

namespace {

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
        if (shown == desktop.shown(colour)) {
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

} // namespace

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
        if (desktop.pixel(swatch) != desktop.shown(current)) {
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

} // namespace pickprobe
