// SPDX-License-Identifier: MIT
#pragma once
// What the pictures' files share, for resources/ alone: pixel art turned into an image, a few
// inks, and a row of an image's pixels.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtGlobal>
#include <QtMath>

#include <algorithm>
#include <span>
#include <string_view>

namespace tintavo::pictures::pixelart {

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

inline QRgb *pixelRow(QImage &image, int y)
{
    return reinterpret_cast<QRgb *>(image.scanLine(y));
}

// Every ink here is opaque or fully transparent, so the colours are the same premultiplied or not.
inline QImage fromPixelArt(std::span<const std::string_view> rows, std::span<const Ink> inks, QImage::Format format)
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

// The size in device pixels of `logical` pixels at a device pixel ratio.
inline int devicePixels(int logical, qreal devicePixelRatio)
{
    return qRound(logical * devicePixelRatio);
}

// Pixel art drawn at a device pixel ratio, into an image of the art's size in device pixels that
// says its ratio. Each art pixel is a square of its ink whose edges lie on device pixels. Above a
// ratio of 1 a square is more than one device pixel, and where two of its neighbours of one ink
// meet at its corner as a step (the other two neighbours differ), the corner is cut along the
// diagonal in their ink, smoothed: slopes and curves come out as lines instead of as blocks. At 1
// the image is the art itself.
inline QImage drawnPixelArt(
    std::span<const std::string_view> rows, std::span<const Ink> inks, QImage::Format format, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1.0)
        return fromPixelArt(rows, inks, format);
    const int width = static_cast<int>(rows.front().size());
    const int height = static_cast<int>(rows.size());
    const auto key = [&](int x, int y) { return x < 0 || y < 0 || x >= width || y >= height ? '.' : rows[y][x]; };
    const auto ink = [&](char k) {
        for (const Ink &i : inks) {
            if (i.key == k)
                return QColor::fromRgba(i.colour);
        }
        return QColor(Qt::transparent);
    };
    const auto edge = [devicePixelRatio](int logical) { return devicePixels(logical, devicePixelRatio); };
    QImage image(edge(width), edge(height), format);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Transparent ink clears what lies under it, as an art pixel of '.' does.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (key(x, y) != '.')
                p.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)), ink(key(x, y)));
        }
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const char self = key(x, y);
            const char up = key(x, y - 1), down = key(x, y + 1), left = key(x - 1, y), right = key(x + 1, y);
            const QPointF topLeft(edge(x), edge(y));
            const QPointF bottomRight(edge(x + 1), edge(y + 1));
            const QPointF middle = (topLeft + bottomRight) / 2;
            // Each corner: the two neighbours that meet there, each with the neighbour it must differ
            // from (across from the other), and the corner's point.
            const struct
            {
                char a, b, acrossA, acrossB;
                QPointF corner;
            } corners[] = {
                {left, up, down, right, topLeft},
                {up, right, left, down, {bottomRight.x(), topLeft.y()}},
                {down, left, right, up, {topLeft.x(), bottomRight.y()}},
                {right, down, up, left, bottomRight},
            };
            for (const auto &c : corners) {
                if (c.a != c.b || c.a == self || c.a == c.acrossA || c.b == c.acrossB)
                    continue;
                QPainterPath cut;
                cut.moveTo(c.corner);
                cut.lineTo(QPointF(middle.x(), c.corner.y()));
                cut.lineTo(QPointF(c.corner.x(), middle.y()));
                cut.closeSubpath();
                p.fillPath(cut, ink(c.a));
            }
        }
    }
    p.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

} // namespace tintavo::pictures::pixelart
