// SPDX-License-Identifier: MIT
// The mixer's colour pictures: the picker's palette and the channel bars. The tool bar icons are in
// toolbarpictures.cpp, the step arrows and the eyedropper in arrowsanddropper.cpp, the window
// icon and the help banner, set in block letters, in letterpictures.cpp.
#include "resources/pictures.h"

#include "resources/pixelart.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

namespace tintavo::pictures {

using namespace pixelart;

namespace {

struct Rgb
{
    int r;
    int g;
    int b;
};

// The hue circle is keyed at seven columns and runs linearly between them. Each key has its
// full-strength colour (the eighth band) and the pale tint of the top band. The tints are not one
// fixed mix with white (red pales toward a warm peach, cyan toward a cool sky), so each key
// carries its own.
struct PaletteKey
{
    int column;
    Rgb full;
    Rgb pale;
};

constexpr std::array<PaletteKey, 7> kPaletteKeys = {{
    {0, {223, 0, 43}, {255, 231, 218}},
    {32, {248, 244, 0}, {255, 252, 218}},
    {65, {0, 159, 98}, {222, 243, 229}},
    {98, {0, 178, 236}, {228, 242, 252}},
    {131, {62, 16, 123}, {233, 226, 242}},
    {164, {227, 0, 127}, {253, 228, 240}},
    {197, {223, 0, 43}, {255, 231, 218}},
}};

constexpr int kPaletteWidth = 198;
constexpr int kBandCount = 15;
constexpr int kRowsPerBand = 2;
constexpr int kFullBand = 7;

// The darkening below the full band, in 256ths: each channel becomes (v * f + 128) / 256. The
// steps widen toward the bottom so the darkest bands stay apart; for the red of column 0 (223) they
// give exactly 200, 178, 154, 129, 103, 74 and 40.
constexpr std::array<int, kBandCount - kFullBand - 1> kDarkening = {230, 204, 177, 148, 118, 85, 46};

// a + (b - a) * part / whole, rounded to nearest; all terms stay non-negative.
constexpr int mix(int a, int b, int part, int whole)
{
    return (a * (whole - part) + b * part + whole / 2) / whole;
}

constexpr Rgb mix(Rgb a, Rgb b, int part, int whole)
{
    return {mix(a.r, b.r, part, whole), mix(a.g, b.g, part, whole), mix(a.b, b.b, part, whole)};
}

constexpr int darkened(int value, int factor)
{
    return (value * factor + 128) / 256;
}

// The palette at a device pixel ratio: each device pixel takes the colour of the place of the
// palette it stands for, between the 198 columns where it falls between them; the bands stay two
// of the palette's rows high.
QImage paletteAtRatio(qreal devicePixelRatio)
{
    const int width = qRound(kPaletteWidth * devicePixelRatio);
    const int height = qRound(kBandCount * kRowsPerBand * devicePixelRatio);
    QImage image(width, height, QImage::Format_RGB32);
    const auto mixed = [](double a, double b, double part) { return a + (b - a) * part; };
    for (int x = 0; x < width; ++x) {
        const double column = std::clamp((x + 0.5) / devicePixelRatio - 0.5, 0.0, double(kPaletteWidth - 1));
        std::size_t key = 0;
        while (key + 2 < kPaletteKeys.size() && column >= kPaletteKeys[key + 1].column)
            ++key;
        const PaletteKey &from = kPaletteKeys[key];
        const PaletteKey &to = kPaletteKeys[key + 1];
        const double along = (column - from.column) / (to.column - from.column);
        const double full[3] = {mixed(from.full.r, to.full.r, along), mixed(from.full.g, to.full.g, along),
            mixed(from.full.b, to.full.b, along)};
        const double pale[3] = {mixed(from.pale.r, to.pale.r, along), mixed(from.pale.g, to.pale.g, along),
            mixed(from.pale.b, to.pale.b, along)};
        for (int y = 0; y < height; ++y) {
            const int band = std::min(kBandCount - 1, int((y + 0.5) / devicePixelRatio) / kRowsPerBand);
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                double value = full[c];
                if (band < kFullBand)
                    value = mixed(full[c], pale[c], double(kFullBand - band) / kFullBand);
                else if (band > kFullBand)
                    value = full[c] * kDarkening[static_cast<std::size_t>(band - kFullBand - 1)] / 256.0;
                rgb[c] = std::clamp(int(std::lround(value)), 0, 255);
            }
            pixelRow(image, y)[x] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace

QImage palette(qreal devicePixelRatio)
{
    if (devicePixelRatio != 1.0)
        return paletteAtRatio(devicePixelRatio);
    QImage image(kPaletteWidth, kBandCount * kRowsPerBand, QImage::Format_RGB32);
    std::array<QRgb *, std::size_t(kBandCount) * kRowsPerBand> rows;
    for (int y = 0; y < image.height(); ++y)
        rows[static_cast<std::size_t>(y)] = pixelRow(image, y);
    std::size_t key = 0;
    for (int x = 0; x < kPaletteWidth; ++x) {
        while (key + 2 < kPaletteKeys.size() && x >= kPaletteKeys[key + 1].column)
            ++key;
        const PaletteKey &from = kPaletteKeys[key];
        const PaletteKey &to = kPaletteKeys[key + 1];
        const int span = to.column - from.column;
        const int step = x - from.column;
        const Rgb full = mix(from.full, to.full, step, span);
        const Rgb pale = mix(from.pale, to.pale, step, span);
        for (int band = 0; band < kBandCount; ++band) {
            Rgb colour = full;
            if (band < kFullBand) {
                // Seven even steps from the full colour up to the tint: band 0 is the tint itself.
                colour = mix(full, pale, kFullBand - band, kFullBand);
            } else if (band > kFullBand) {
                const int factor = kDarkening[static_cast<std::size_t>(band - kFullBand - 1)];
                colour = {darkened(full.r, factor), darkened(full.g, factor), darkened(full.b, factor)};
            }
            const QRgb pixel = qRgb(colour.r, colour.g, colour.b);
            for (int row = 0; row < kRowsPerBand; ++row)
                rows[static_cast<std::size_t>(band) * kRowsPerBand + static_cast<std::size_t>(row)][x] = pixel;
        }
    }
    return image;
}

QImage channelBar(int channel)
{
    Q_ASSERT(channel >= 0 && channel <= 2);
    // How far each row is lifted toward white, in 256ths: a bright gloss just under a slightly
    // softer top edge, fading over the upper half, then an edge into the plain colour, which is
    // what the eye reads as a rounded, glossy bar.
    static constexpr std::array<int, 29> kGloss = {
        150, 200, 190, 180, 170, 160, 150, 140, 128, 116, 104, 92, 80, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QImage image(8, static_cast<int>(kGloss.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The channel itself is already full; lifting toward white raises the other two alike.
        const int other = (255 * kGloss[static_cast<std::size_t>(y)] + 128) / 256;
        std::array<int, 3> rgb = {other, other, other};
        rgb[static_cast<std::size_t>(std::clamp(channel, 0, 2))] = 255;
        std::fill_n(pixelRow(image, y), image.width(), qRgb(rgb[0], rgb[1], rgb[2]));
    }
    return image;
}

} // namespace tintavo::pictures
