// SPDX-License-Identifier: MIT
#include "platform/pixellayout.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace tintavo::platform {

namespace {

// One channel of a pixel value, by its mask, brought to 0..255 with rounding.
int channel(quint32 pixel, quint32 mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const quint32 full = mask >> shift;
    const quint32 value = (pixel & mask) >> shift;
    return full == 255 ? int(value) : int((quint64(value) * 255 + full / 2) / full);
}

// A 0..255 channel cut to the width of `mask` and put in its place.
quint32 channelBits(int value, quint32 mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask >> shift);
    const quint32 bits = width >= 8 ? quint32(value) << (width - 8) : quint32(value) >> (8 - width);
    return (bits << shift) & mask;
}

} // namespace

bool readableLayout(const PixelLayout &layout)
{
    const int bits = layout.bitsPerPixel;
    return layout.trueColor && (bits == 8 || bits == 16 || bits == 24 || bits == 32) && layout.redMask
        && layout.greenMask && layout.blueMask;
}

QRgb colourOfPixel(quint32 value, const PixelLayout &layout)
{
    return qRgb(channel(value, layout.redMask), channel(value, layout.greenMask), channel(value, layout.blueMask));
}

quint32 pixelOfColour(QRgb colour, const PixelLayout &layout, int depth)
{
    const quint32 channels = channelBits(qRed(colour), layout.redMask) | channelBits(qGreen(colour), layout.greenMask)
        | channelBits(qBlue(colour), layout.blueMask);
    const quint32 alpha = depth == 32 ? ~(layout.redMask | layout.greenMask | layout.blueMask) : 0;
    return channels | alpha;
}

bool convertScreenPixels(const uchar *data, qsizetype length, qsizetype stride, int width, int height,
    const PixelLayout &layout, QImage *dest, int x, int y)
{
    if (!data || !dest || !readableLayout(layout) || width <= 0 || height <= 0)
        return false;
    const int bytes = layout.bitsPerPixel / 8;
    if (stride < qsizetype(width) * bytes || length < stride * (height - 1) + qsizetype(width) * bytes)
        return false;
    if (x < 0 || y < 0 || x + width > dest->width() || y + height > dest->height())
        return false;
    // Written into the destination's rows, whose pixels are 32-bit colours: a pixel a call to
    // setPixel() costs more than the rest of the conversion.
    const bool rgb32 = dest->format() == QImage::Format_RGB32 || dest->format() == QImage::Format_ARGB32;
    // The common screen keeps 8 bits a channel in the order of those colours: each pixel is
    // copied with its padding byte set opaque.
    const bool sameOrder = rgb32 && bytes == 4 && !layout.mostSignificantByteFirst && layout.redMask == 0xFF0000u
        && layout.greenMask == 0xFF00u && layout.blueMask == 0xFFu;
    for (int row = 0; row < height; ++row) {
        const uchar *line = data + qsizetype(row) * stride;
        if (sameOrder) {
            auto *to = reinterpret_cast<QRgb *>(dest->scanLine(y + row)) + x;
            for (int col = 0; col < width; ++col) {
                quint32 value = 0;
                std::memcpy(&value, line + qsizetype(col) * 4, 4);
                to[col] = qFromLittleEndian(value) | 0xFF000000u;
            }
            continue;
        }
        auto *to = rgb32 ? reinterpret_cast<QRgb *>(dest->scanLine(y + row)) + x : nullptr;
        for (int col = 0; col < width; ++col) {
            const uchar *p = line + qsizetype(col) * bytes;
            quint32 value = 0;
            for (int i = 0; i < bytes; ++i)
                value |= quint32(p[layout.mostSignificantByteFirst ? bytes - 1 - i : i]) << (8 * i);
            if (to)
                to[col] = colourOfPixel(value, layout);
            else
                dest->setPixel(x + col, y + row, colourOfPixel(value, layout));
        }
    }
    return true;
}

} // namespace tintavo::platform
