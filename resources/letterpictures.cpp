// SPDX-License-Identifier: MIT
// The pictures that spell the program's name in block letters: the window icon and the help
// window's title banner.
#include "resources/pictures.h"
#include "resources/pixelart.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace tintavo::pictures {

using namespace pixelart;

namespace {

// Block letters on a grid of cells: vertical strokes two cells wide, horizontal ones one cell
// high, which keeps the letters bold yet lets "tavo" fit 22 cells, a 32 pixel icon. Capitals and
// ascenders are 7 cells high, the lower-case body the bottom 5.
struct Glyph
{
    char letter;
    std::array<std::string_view, 7> rows;
};

constexpr int kGlyphHeight = 7;
constexpr int kLetterGap = 1;

constexpr std::array<Glyph, 7> kGlyphs = {{
    {'T', {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}},
    {'i', {"##", "..", "##", "##", "##", "##", "##"}},
    {'n', {".....", ".....", "####.", "##.##", "##.##", "##.##", "##.##"}},
    {'t', {"##..", "##..", "####", "##..", "##..", "##..", ".###"}},
    {'a', {".....", ".....", "####.", "...##", ".####", "##.##", ".####"}},
    {'v', {".....", ".....", "##.##", "##.##", "##.##", ".###.", "..#.."}},
    {'o', {".....", ".....", ".###.", "##.##", "##.##", "##.##", ".###."}},
}};

static_assert(std::all_of(kGlyphs.begin(), kGlyphs.end(),
    [](const Glyph &glyph) { return isRectangular(glyph.rows, glyph.rows[0].size()); }));

const Glyph &glyph(char letter)
{
    const auto found
        = std::find_if(kGlyphs.begin(), kGlyphs.end(), [letter](const Glyph &g) { return g.letter == letter; });
    Q_ASSERT(found != kGlyphs.end());
    return *found;
}

int lineWidth(std::string_view text)
{
    int cells = 0;
    for (char letter : text)
        cells += static_cast<int>(glyph(letter).rows[0].size());
    return cells + kLetterGap * (static_cast<int>(text.size()) - 1);
}

// A coverage mask, one byte a pixel.
struct Mask
{
    int width;
    int height;
    std::vector<quint8> on;

    Mask(int w, int h) : width(w), height(h), on(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) { }
    bool at(int x, int y) const { return on[static_cast<std::size_t>(y) * width + x] != 0; }
    void set(int x, int y) { on[static_cast<std::size_t>(y) * width + x] = 1; }
};

// Sets a line of letters with its top-left cell at (left, top). Cell c covers the pixels from
// round(c * scale) up to round((c + 1) * scale), so at a fractional scale the strokes differ by a
// pixel at most and neighbouring cells never overlap or leave a seam.
void setLetters(Mask &mask, std::string_view text, int left, int top, double scale)
{
    const auto edge = [scale](int cell) { return static_cast<int>(std::lround(cell * scale)); };
    int cellLeft = 0;
    for (char letter : text) {
        const Glyph &g = glyph(letter);
        const int glyphWidth = static_cast<int>(g.rows[0].size());
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < glyphWidth; ++column) {
                if (g.rows[row][column] != '#')
                    continue;
                for (int y = top + edge(row); y < top + edge(row + 1); ++y) {
                    for (int x = left + edge(cellLeft + column); x < left + edge(cellLeft + column + 1); ++x) {
                        if (x >= 0 && y >= 0 && x < mask.width && y < mask.height)
                            mask.set(x, y);
                    }
                }
            }
        }
        cellLeft += glyphWidth + kLetterGap;
    }
}

// The mask grown by `radius` pixels in every direction, diagonals included; done as a row pass and
// a column pass, which is the same for a square neighbourhood and stays cheap at 256 pixels.
Mask grown(const Mask &mask, int radius)
{
    Mask across(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            for (int d = -radius; d <= radius; ++d) {
                const int sx = x + d;
                if (sx >= 0 && sx < mask.width && mask.at(sx, y)) {
                    across.set(x, y);
                    break;
                }
            }
        }
    }
    Mask result(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            for (int d = -radius; d <= radius; ++d) {
                const int sy = y + d;
                if (sy >= 0 && sy < mask.height && across.at(x, sy)) {
                    result.set(x, y);
                    break;
                }
            }
        }
    }
    return result;
}

QRgb hsv(double hueDegrees, double saturation, double value)
{
    const double hue = std::fmod(hueDegrees, 360.0) / 360.0;
    return QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(value)).rgb();
}

// The fraction of the pixel (x, y) inside a square of `size` with corners rounded by `radius`,
// sampled on a 4 x 4 grid: enough for a soft corner, and exact 0 or 1 away from the corners.
double roundedSquareCoverage(int x, int y, int size, double radius)
{
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4.0;
            const double py = y + (sy + 0.5) / 4.0;
            const double nearestX = std::clamp(px, radius, size - radius);
            const double nearestY = std::clamp(py, radius, size - radius);
            if ((px - nearestX) * (px - nearestX) + (py - nearestY) * (py - nearestY) <= radius * radius)
                ++inside;
        }
    }
    return inside / 16.0;
}

} // namespace

QImage appIcon(int size)
{
    Q_ASSERT(size >= 16);
    // Below 32 pixels the two-line name would need strokes thinner than a pixel.
    const bool fullName = size >= 32;
    const std::array<std::string_view, 2> lines = {fullName ? "Tin" : "Ti", "tavo"};
    const int lineCount = fullName ? 2 : 1;
    constexpr int lineGap = 2;
    const double scale = size / (fullName ? 32.0 : 16.0);

    Mask letters(size, size);
    const int blockHeight = lineCount * kGlyphHeight + (lineCount - 1) * lineGap;
    const int top = static_cast<int>(std::floor((size - blockHeight * scale) / 2));
    for (int i = 0; i < lineCount; ++i) {
        const int left = static_cast<int>(std::floor((size - lineWidth(lines[i]) * scale) / 2));
        const int lineTop = top + static_cast<int>(std::lround(i * (kGlyphHeight + lineGap) * scale));
        setLetters(letters, lines[i], left, lineTop, scale);
    }
    const Mask rim = grown(letters, std::max(1, static_cast<int>(std::lround(scale / 2))));

    const double radius = size / 8.0;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
        QRgb *line = pixelRow(image, y);
        for (int x = 0; x < size; ++x) {
            QRgb colour = kWhite;
            if (!letters.at(x, y)) {
                // Red at the top-left corner through yellow, green and cyan to blue at the bottom-right.
                const double along = (x + y) / (2.0 * std::max(1, size - 1));
                colour = rim.at(x, y) ? qRgb(20, 20, 56) : hsv(240.0 * along, 0.8, 0.95);
            }
            const int alpha = static_cast<int>(std::lround(255 * roundedSquareCoverage(x, y, size, radius)));
            line[x] = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
        }
    }
    return image;
}

QImage helpBanner(qreal devicePixelRatio)
{
    constexpr int logicalWidth = 200;
    constexpr int logicalHeight = 30;
    // Four pixels a cell: 28 pixels of letters and a one-pixel rim fill the 30 rows. At another
    // ratio the cells, the rim and the places are that many device pixels to each of these.
    constexpr int cellPixels = 4;
    constexpr std::string_view name = "Tintavo";
    const int textCells = lineWidth(name);
    const int width = devicePixels(logicalWidth, devicePixelRatio);
    const int height = devicePixels(logicalHeight, devicePixelRatio);
    const double scale = cellPixels * devicePixelRatio;
    const double textWidth = textCells * scale;
    const int left = devicePixels((logicalWidth - textCells * cellPixels) / 2, devicePixelRatio);
    const int top = devicePixels((logicalHeight - kGlyphHeight * cellPixels) / 2, devicePixelRatio);

    Mask letters(width, height);
    setLetters(letters, name, left, top, scale);
    const Mask rim = grown(letters, std::max(1, devicePixels(1, devicePixelRatio)));

    // Orange-red (hue 10) at the first letter's left edge to violet (hue 280) at the last one's right.
    std::vector<QRgb> face(static_cast<std::size_t>(width));
    std::vector<QRgb> edge(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double along = std::clamp((x - left + 0.5) / textWidth, 0.0, 1.0);
        face[static_cast<std::size_t>(x)] = hsv(10.0 + 270.0 * along, 1.0, 1.0);
        edge[static_cast<std::size_t>(x)] = hsv(10.0 + 270.0 * along, 1.0, 0.55);
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb *line = pixelRow(image, y);
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x);
            line[x] = letters.at(x, y) ? face[at] : rim.at(x, y) ? edge[at] : kClear;
        }
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace tintavo::pictures
