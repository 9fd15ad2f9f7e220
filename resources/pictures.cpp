// SPDX-License-Identifier: MIT
#include "resources/pictures.h"

#include <QColor>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

namespace tintavo::pictures {

namespace {

// Pixel art: one character per pixel, looked up in a small table of inks; '.' is transparent.
struct Ink
{
    char key;
    QRgb colour;
};

constexpr QRgb kClear = 0x00000000;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kCyan = 0xff00ffff;
constexpr QRgb kTitleBlue = 0xff000080;

constexpr bool isRectangular(std::span<const std::string_view> rows, std::size_t width)
{
    return std::all_of(rows.begin(), rows.end(), [width](std::string_view row) { return row.size() == width; });
}

QRgb *pixelRow(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

// Every ink here is opaque or fully transparent, so the colours are the same premultiplied or not.
QImage fromPixelArt(std::span<const std::string_view> rows, std::span<const Ink> inks, QImage::Format format)
{
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), format);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = pixelRow(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const char key = rows[y][x];
            QRgb colour = kClear;
            for (const Ink &ink : inks) {
                if (ink.key == key)
                    colour = ink.colour;
            }
            Q_ASSERT(key == '.' || colour != kClear);
            line[x] = colour;
        }
    }
    return image;
}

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

// --- the palette ---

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

} // namespace

QImage palette()
{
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

QImage arrow(bool pointsRight)
{
    static constexpr std::array<std::string_view, 13> kLeftArrow = {
        "......OO............", //
        ".....OGO............", //
        "....OGGO............", //
        "...OGGGOOOOOOOOOOOOO", //
        "..OGGGGGGGGGGGGGGGGO", //
        ".OGGGGGGGGGGGGGGGGGO", //
        "OGGGGGGGGGGGGGGGGGGO", //
        ".OGGGGGGGGGGGGGGGGGO", //
        "..OGGGGGGGGGGGGGGGGO", //
        "...OGGGOOOOOOOOOOOOO", //
        "....OGGO............", //
        ".....OGO............", //
        "......OO............", //
    };
    static_assert(isRectangular(kLeftArrow, 20));
    static constexpr std::array<Ink, 2> kInks = {{{'G', 0xff8c8c8c}, {'O', 0xff5a5a5a}}};
    const QImage image = fromPixelArt(kLeftArrow, kInks, QImage::Format_ARGB32_Premultiplied);
    return pointsRight ? image.mirrored(true, false) : image;
}

QImage chartButtonIcon()
{
    static constexpr std::array<std::string_view, 16> kArt = {
        "................", //
        ".KKKKKKKKKKKKKK.", //
        ".KTTTTTTTTTTTTK.", //
        ".KTTTTTTTTTTTTK.", //
        ".KTTTTTTTTTTTTK.", //
        ".KKKKKKKKKKKKKK.", //
        ".KRRRRRKYYYYYYK.", //
        ".KRRRRRKYYYYYYK.", //
        ".KKKKKKKKKKKKKK.", //
        ".KGGGGGKCCCCCCK.", //
        ".KGGGGGKCCCCCCK.", //
        ".KKKKKKKKKKKKKK.", //
        ".KBBBBBKMMMMMMK.", //
        ".KBBBBBKMMMMMMK.", //
        ".KKKKKKKKKKKKKK.", //
        "................", //
    };
    static_assert(isRectangular(kArt, 16));
    static constexpr std::array<Ink, 8> kInks = {{
        {'K', 0xff404040},
        {'T', kTitleBlue},
        {'R', 0xffff0000},
        {'Y', 0xffffff00},
        {'G', 0xff00ff00},
        {'C', kCyan},
        {'B', 0xff0000ff},
        {'M', 0xffff00ff},
    }};
    return fromPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied);
}

QImage previewButtonIcon()
{
    static constexpr std::array<std::string_view, 16> kArt = {
        "................", //
        ".OOOOOOOOOOOOOO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OEEEEEEEEEEEEO.", //
        ".OEEEKEEEKEEEEO.", //
        ".OEEKEKEEKEEEEO.", //
        ".OEEKKKEEKKEEEO.", //
        ".OEEKEKEEKEKEEO.", //
        ".OEEKEKEEKKEEEO.", //
        ".OEEEEEEEEEEEEO.", //
        ".OEggEgggEggEEO.", //
        ".OEEEEEEEEEEEEO.", //
        ".OOOOOOOOOOOOOO.", //
        "................", //
    };
    static_assert(isRectangular(kArt, 16));
    static constexpr std::array<Ink, 5> kInks = {{
        {'O', 0xff404040},
        {'T', kTitleBlue},
        {'E', 0xff00c000},
        {'K', kBlack},
        {'g', 0xff808080},
    }};
    return fromPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied);
}

QImage dialogButtonIcon()
{
    static constexpr std::array<std::string_view, 16> kArt = {
        "................", //
        ".OOOOOOOOOOOOOO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OTTTTTTTTTTTTO.", //
        ".OLLLLLLLLLLLLO.", //
        ".OLRRRRLLGGGGLO.", //
        ".OLRRRRLLGGGGLO.", //
        ".OLRRRRLLGGGGLO.", //
        ".OLLLLLLLLLLLLO.", //
        ".OLBBBBLLYYYYLO.", //
        ".OLBBBBLLYYYYLO.", //
        ".OLBBBBLLYYYYLO.", //
        ".OLLLLLLLLLLLLO.", //
        ".OOOOOOOOOOOOOO.", //
        "................", //
    };
    static_assert(isRectangular(kArt, 16));
    static constexpr std::array<Ink, 7> kInks = {{
        {'O', 0xff404040},
        {'T', kTitleBlue},
        {'L', 0xffc0c0c0},
        {'R', 0xffff0000},
        {'G', 0xff00ff00},
        {'B', 0xff0000ff},
        {'Y', 0xffffff00},
    }};
    return fromPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied);
}

QImage helpButtonIcon()
{
    static constexpr std::array<std::string_view, 16> kArt = {
        "................", //
        ".....OOOOOO.....", //
        "....OYYYYYYO....", //
        "...OYYOOOOYYO...", //
        "...OYYO..OYYO...", //
        "....OO...OYYO...", //
        "........OYYO....", //
        ".......OYYO.....", //
        "......OYYO......", //
        "......OYYO......", //
        ".......OO.......", //
        "......OOOO......", //
        "......OYYO......", //
        "......OYYO......", //
        ".......OO.......", //
        "................", //
    };
    static_assert(isRectangular(kArt, 16));
    // A brownish rim rather than black keeps the mark yellow at a glance on a grey button.
    static constexpr std::array<Ink, 2> kInks = {{{'Y', 0xffffff00}, {'O', 0xff806000}}};
    return fromPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied);
}

QImage eyedropper(bool darkVariant)
{
    // The tip's marking around the hot spot is added below; here those pixels stay clear.
    static constexpr std::array<std::string_view, 32> kBody = {
        "................................", //
        "................................", //
        "................................", //
        "....K...........................", //
        "...KCK..........................", //
        "....KCKK........................", //
        ".....KCCKKK.....................", //
        ".....KCCCCWK....................", //
        "......KCCCCWK...................", //
        "......KCCCCKWK..................", //
        "......KCCCKCCWK.................", //
        ".......KCKCCCKWK................", //
        "........KCCCKCCWK...............", //
        ".........KCKCCCKWK..............", //
        "..........KCCCKCCWK.............", //
        "...........KCKCCCKWK............", //
        "............KCCCKCKKK...........", //
        ".............KCKCKKCWK..........", //
        "..............KCKKCCCWK.........", //
        "...............KKCCCCKWK........", //
        "................KCCCKCCK........", //
        ".................KCKCCCK........", //
        "..................KCCCK.........", //
        "...................KKK..........", //
        "................................", //
        "................................", //
        "................................", //
        "................................", //
        "................................", //
        "................................", //
        "................................", //
        "................................", //
    };
    static_assert(isRectangular(kBody, 32));
    static constexpr std::array<Ink, 3> kInks = {{{'K', kBlack}, {'C', kCyan}, {'W', kWhite}}};
    QImage image = fromPixelArt(kBody, kInks, QImage::Format_ARGB32);
    // The ring frames the sampled pixel without covering it. Over dark pixels a full ring would
    // vanish, so the dark variant keeps only its white corners.
    const QPoint hot = eyedropperHotSpot();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            QRgb colour = kClear;
            if (!darkVariant && (dx != 0 || dy != 0))
                colour = kBlack;
            else if (darkVariant && dx != 0 && dy != 0)
                colour = kWhite;
            pixelRow(image, hot.y() + dy)[hot.x() + dx] = colour;
        }
    }
    return image;
}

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

QImage helpBanner()
{
    constexpr int width = 200;
    constexpr int height = 30;
    // Four pixels a cell: 28 pixels of letters and a one-pixel rim fill the 30 rows.
    constexpr int scale = 4;
    constexpr std::string_view name = "Tintavo";
    const int textWidth = lineWidth(name) * scale;
    const int left = (width - textWidth) / 2;
    const int top = (height - kGlyphHeight * scale) / 2;

    Mask letters(width, height);
    setLetters(letters, name, left, top, scale);
    const Mask rim = grown(letters, 1);

    // Orange-red (hue 10) at the first letter's left edge to violet (hue 280) at the last one's right.
    std::array<QRgb, width> face;
    std::array<QRgb, width> edge;
    for (int x = 0; x < width; ++x) {
        const double along = std::clamp((x - left + 0.5) / textWidth, 0.0, 1.0);
        face[x] = hsv(10.0 + 270.0 * along, 1.0, 1.0);
        edge[x] = hsv(10.0 + 270.0 * along, 1.0, 0.55);
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        QRgb *line = pixelRow(image, y);
        for (int x = 0; x < width; ++x)
            line[x] = letters.at(x, y) ? face[x] : rim.at(x, y) ? edge[x] : kClear;
    }
    return image;
}

} // namespace tintavo::pictures
