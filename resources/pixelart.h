// SPDX-License-Identifier: MIT
#pragma once
// What the pictures' files share, for resources/ alone: pixel art turned into an image, a few
// inks, and a row of an image's pixels.

#include <QImage>
#include <QtGlobal>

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

} // namespace tintavo::pictures::pixelart
