// SPDX-License-Identifier: MIT
// Finds and checks the decimals of the hsl() and oklch() texts over all 16,777,216 colours.
//
//   css-roundtrip search          the fewest decimals per component: numbers rounded as the text
//                                 rounds them, turned back into channels
//   css-roundtrip verify          every colour's text, parsed back by the program's own parser
//   css-roundtrip dump hsl|oklch  every colour's text, one a line; line n is the colour
//                                 n = 65536 red + 256 green + blue, for the independent parser
//   css-roundtrip edges [count]   the colours nearest a rounding edge, for the reference table
//   css-roundtrip nearest         the time of one nearest-named look-up, and the nearest and
//                                 farthest distances over all colours
#include "mixer/csscolor.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace tintavo;

namespace {

constexpr int kColorCount = 1 << 24;
constexpr int kMaxDecimals = 5;

int threadCount()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
}

// Calls `work(red)` for the 256 reds, spread over the threads.
void forEachRed(const std::function<void(int)> &work)
{
    std::atomic<int> next {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount(); ++t) {
        threads.emplace_back([&] {
            for (int red = next++; red < 256; red = next++)
                work(red);
        });
    }
    for (std::thread &t : threads)
        t.join();
}

// Rounded as the texts round: halves up, a billionth of a step below a half counting as the half.
double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::floor(value * scale + 0.5 + 1e-9) / scale;
}

// How far a component sits from the middle between two printed values, in units of the last
// decimal: 0 is a tie, 0.5 a printed value exactly.
double distanceFromTie(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    return std::abs(std::abs(scaled - std::floor(scaled)) - 0.5);
}

enum class Form { Hsl, Oklch };

const char *formName(Form form)
{
    return form == Form::Hsl ? "hsl" : "oklch";
}

// The three components as the text writes them: hue, saturation %, lightness % for hsl();
// lightness %, chroma, hue for oklch().
std::array<double, 3> componentsOf(Form form, int r, int g, int b)
{
    if (form == Form::Hsl) {
        const HslColor hsl = rgbToHsl({r / 255.0, g / 255.0, b / 255.0});
        return {hsl.hue, hsl.saturation * 100, hsl.lightness * 100};
    }
    const OklchColor lch = oklabToOklch(oklabOfChannels(r, g, b));
    return {lch.lightness * 100, r == g && g == b ? 0.0 : lch.chroma, lch.hue};
}

// The channels, 0 to 255 unrounded, that the components stand for.
std::array<double, 3> channelsOf(Form form, const std::array<double, 3> &c)
{
    RgbChannels rgb;
    if (form == Form::Hsl) {
        rgb = hslToRgb({c[0], c[1] / 100, c[2] / 100});
    } else {
        const RgbChannels linear = oklabToLinearSrgb(oklchToOklab({c[0] / 100, c[1], c[2]}));
        rgb = {linearToSrgb(linear.red), linearToSrgb(linear.green), linearToSrgb(linear.blue)};
    }
    return {rgb.red * 255, rgb.green * 255, rgb.blue * 255};
}

// Decimals per component; -1 leaves a component unrounded.
using Decimals = std::array<int, 3>;

struct Trip
{
    // The largest distance of a channel from its own value after the trip; every colour comes
    // back exactly while it stays below 0.5.
    double worst = 0;
    // The colour where it is largest (where the first failure was found, after stopping early).
    int r = 0, g = 0, b = 0;
};

// The trip over all colours; stops at the first failure when `stopEarly`, with worst = 1.
Trip worstChannelError(Form form, const Decimals &decimals, bool stopEarly)
{
    std::atomic<bool> failed {false};
    std::mutex mutex;
    Trip trip;
    forEachRed([&](int r) {
        Trip local;
        for (int g = 0; g < 256 && !(stopEarly && failed); ++g) {
            for (int b = 0; b < 256; ++b) {
                std::array<double, 3> c = componentsOf(form, r, g, b);
                for (int i = 0; i < 3; ++i) {
                    if (decimals[i] >= 0)
                        c[i] = roundedTo(c[i], decimals[i]);
                }
                const std::array<double, 3> back = channelsOf(form, c);
                const std::array<int, 3> original {r, g, b};
                for (int i = 0; i < 3; ++i) {
                    const double error = std::abs(std::clamp(back[i], 0.0, 255.0) - original[i]);
                    if (error > local.worst)
                        local = {error, r, g, b};
                }
                if (local.worst >= 0.5 && stopEarly) {
                    failed = true;
                    break;
                }
            }
        }
        const std::lock_guard lock(mutex);
        if (local.worst > trip.worst && !(stopEarly && trip.worst >= 0.5))
            trip = local;
    });
    if (stopEarly && failed)
        trip.worst = 1;
    return trip;
}

QByteArray textOf(Form form, int r, int g, int b)
{
    return (form == Form::Hsl ? cssHslText(r, g, b) : cssOklchText(r, g, b)).toUtf8();
}

std::optional<Channels> parsed(Form form, const QByteArray &text)
{
    const QString s = QString::fromUtf8(text);
    return form == Form::Hsl ? parseCssHsl(s) : parseCssOklch(s);
}

int search()
{
    std::printf("Fewest decimals per component: every colour of the cube back exactly after the trip.\n");
    for (Form form : {Form::Hsl, Form::Oklch}) {
        const char *names[2][3] = {{"hue", "saturation %", "lightness %"}, {"lightness %", "chroma", "hue"}};
        Decimals floor {};
        for (int i = 0; i < 3; ++i) {
            Decimals d {-1, -1, -1};
            Trip failing;
            for (d[i] = 0; d[i] <= kMaxDecimals; ++d[i]) {
                const Trip trip = worstChannelError(form, d, true);
                if (trip.worst < 0.5)
                    break;
                failing = trip;
            }
            floor[i] = d[i];
            std::printf("%s: %s alone needs %d decimals (with %d, %d %d %d does not come back)\n", formName(form),
                names[int(form)][i], d[i], d[i] - 1, failing.r, failing.g, failing.b);
        }
        // Every combination from those lower bounds up, fewest decimals in all first; the first sum
        // at which some combination passes gives the answer, with all of that sum that pass.
        bool found = false;
        for (int sum = floor[0] + floor[1] + floor[2]; sum <= 3 * kMaxDecimals && !found; ++sum) {
            for (int a = floor[0]; a <= kMaxDecimals; ++a) {
                for (int b = floor[1]; b <= kMaxDecimals; ++b) {
                    const int c = sum - a - b;
                    if (c < floor[2] || c > kMaxDecimals)
                        continue;
                    const Trip trip = worstChannelError(form, {a, b, c}, false);
                    std::printf("%s: decimals %d %d %d: largest channel error %.6f at %d %d %d (%s)\n", formName(form),
                        a, b, c, trip.worst, trip.r, trip.g, trip.b, trip.worst < 0.5 ? "every colour back" : "fails");
                    found = found || trip.worst < 0.5;
                }
            }
        }
    }
    return 0;
}

int verify()
{
    int failures = 0;
    for (Form form : {Form::Hsl, Form::Oklch}) {
        std::atomic<long long> count {0};
        std::mutex mutex;
        forEachRed([&](int r) {
            for (int g = 0; g < 256; ++g) {
                for (int b = 0; b < 256; ++b) {
                    const QByteArray text = textOf(form, r, g, b);
                    const std::optional<Channels> back = parsed(form, text);
                    if (back && *back == Channels {r, g, b})
                        continue;
                    if (count++ < 10) {
                        const std::lock_guard lock(mutex);
                        std::printf(
                            "%s: %d %d %d -> %s does not come back\n", formName(form), r, g, b, text.constData());
                    }
                }
            }
        });
        std::printf("%s: %d colours, %lld do not come back (own parser)\n", formName(form), kColorCount, count.load());
        failures += int(count.load());
    }
    return failures == 0 ? 0 : 1;
}

int dump(Form form)
{
    std::vector<std::string> block(256);
    forEachRed([&](int r) {
        std::string &out = block[r];
        out.reserve(65536 * 32);
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                out += textOf(form, r, g, b).toStdString();
                out += '\n';
            }
        }
    });
    for (const std::string &out : block)
        std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}

struct Edge
{
    double closeness; // larger is nearer the edge
    int r, g, b;
};

// Keeps the `count` edges with the largest closeness.
void keep(std::vector<Edge> &edges, const Edge &edge, std::size_t count)
{
    const auto lower = [](const Edge &x, const Edge &y) { return x.closeness > y.closeness; };
    if (edges.size() < count) {
        edges.push_back(edge);
        std::push_heap(edges.begin(), edges.end(), lower);
    } else if (edge.closeness > edges.front().closeness) {
        std::pop_heap(edges.begin(), edges.end(), lower);
        edges.back() = edge;
        std::push_heap(edges.begin(), edges.end(), lower);
    }
}

int edges(std::size_t count)
{
    std::printf(
        "# Colours nearest a rounding edge, made by css-roundtrip edges %zu: red green blue, the edge.\n", count);
    for (Form form : {Form::Hsl, Form::Oklch}) {
        const Decimals decimals = form == Form::Hsl
            ? Decimals {kHslHueDecimals, kHslPercentDecimals, kHslPercentDecimals}
            : Decimals {kOklchLightnessDecimals, kOklchChromaDecimals, kOklchHueDecimals};
        const char *labels[2][4]
            = {{"channel back near a half", "hue near a tie", "saturation near a tie", "lightness near a tie"},
                {"channel back near a half", "lightness near a tie", "chroma near a tie", "hue near a tie"}};
        std::array<std::vector<Edge>, 4> kept;
        std::mutex mutex;
        forEachRed([&](int r) {
            std::array<std::vector<Edge>, 4> local;
            for (int g = 0; g < 256; ++g) {
                for (int b = 0; b < 256; ++b) {
                    std::array<double, 3> c = componentsOf(form, r, g, b);
                    for (int i = 0; i < 3; ++i) {
                        // A grey's hue is not written.
                        const bool greyHue = (form == Form::Hsl ? i == 0 : i == 2) && r == g && g == b;
                        if (!greyHue)
                            keep(local[i + 1], {0.5 - distanceFromTie(c[i], decimals[i]), r, g, b}, count);
                        c[i] = roundedTo(c[i], decimals[i]);
                    }
                    const std::array<double, 3> back = channelsOf(form, c);
                    const std::array<int, 3> original {r, g, b};
                    double error = 0;
                    for (int i = 0; i < 3; ++i)
                        error = std::max(error, std::abs(std::clamp(back[i], 0.0, 255.0) - original[i]));
                    keep(local[0], {error, r, g, b}, count);
                }
            }
            const std::lock_guard lock(mutex);
            for (int k = 0; k < 4; ++k) {
                for (const Edge &e : local[k])
                    keep(kept[k], e, count);
            }
        });
        for (int k = 0; k < 4; ++k) {
            std::sort(
                kept[k].begin(), kept[k].end(), [](const Edge &x, const Edge &y) { return x.closeness > y.closeness; });
            for (const Edge &e : kept[k])
                std::printf("%d %d %d %s %s\n", e.r, e.g, e.b, formName(form), labels[int(form)][k]);
        }
    }
    return 0;
}

int nearest()
{
    // Time over a spread of colours, one thread, the look-up's tables already built.
    nearestNamedColor(0, 0, 0);
    constexpr int kCalls = 2'000'000;
    long long checksum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kCalls; ++k) {
        const int c = int((k * 2654435761u) & 0xFFFFFF);
        checksum += nearestNamedColor(c >> 16, (c >> 8) & 255, c & 255).index;
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count() / kCalls;
    std::printf("nearestNamedColor: %.0f ns a call over %d calls (checksum %lld)\n", ns, kCalls, checksum);

    struct Extreme
    {
        double distance;
        int r, g, b;
    };
    Extreme closest {INFINITY, 0, 0, 0};
    Extreme farthest {0, 0, 0, 0};
    std::atomic<int> exact {0};
    std::mutex mutex;
    forEachRed([&](int r) {
        Extreme lo {INFINITY, 0, 0, 0};
        Extreme hi {0, 0, 0, 0};
        int exactHere = 0;
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const NearestNamed n = nearestNamedColor(r, g, b);
                if (n.exact) {
                    ++exactHere;
                    continue;
                }
                if (n.distance < lo.distance)
                    lo = {n.distance, r, g, b};
                if (n.distance > hi.distance)
                    hi = {n.distance, r, g, b};
            }
        }
        exact += exactHere;
        const std::lock_guard lock(mutex);
        if (lo.distance < closest.distance)
            closest = lo;
        if (hi.distance > farthest.distance)
            farthest = hi;
    });
    std::printf("exact matches: %d colours\n", exact.load());
    std::printf("smallest distance that is not exact: %.6f at %d %d %d (%s)\n", closest.distance, closest.r, closest.g,
        closest.b, qPrintable(nearestNamedText(nearestNamedColor(closest.r, closest.g, closest.b))));
    std::printf("largest distance: %.6f at %d %d %d (%s)\n", farthest.distance, farthest.r, farthest.g, farthest.b,
        qPrintable(nearestNamedText(nearestNamedColor(farthest.r, farthest.g, farthest.b))));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto is = [&](int i, const char *word) { return argc > i && std::strcmp(argv[i], word) == 0; };
    if (is(1, "search"))
        return search();
    if (is(1, "verify"))
        return verify();
    if (is(1, "dump") && (is(2, "hsl") || is(2, "oklch")))
        return dump(is(2, "hsl") ? Form::Hsl : Form::Oklch);
    if (is(1, "edges"))
        return edges(argc > 2 ? std::size_t(std::max(1, std::atoi(argv[2]))) : 8);
    if (is(1, "nearest"))
        return nearest();
    std::fprintf(stderr, "usage: %s search | verify | dump hsl|oklch | edges [count] | nearest\n", argv[0]);
    return 2;
}
