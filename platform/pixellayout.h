// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QtGlobal>

namespace tintavo::platform {

// How an X screen stores one pixel in the images it sends: the pixel's size, the byte order and,
// for a TrueColor visual, where each channel's bits lie. Other visuals keep an index into a colour
// map in each pixel instead of its colour, and are not read.
struct PixelLayout
{
    bool trueColor = false;
    int bitsPerPixel = 0;
    bool mostSignificantByteFirst = false;
    quint32 redMask = 0;
    quint32 greenMask = 0;
    quint32 blueMask = 0;
};

// Whether pixels in this layout can be read: TrueColor, 8, 16, 24 or 32 bits a pixel, each
// channel's mask set.
bool readableLayout(const PixelLayout &layout);

// The colour of one stored pixel value, each channel scaled from its own width to 0..255 with
// rounding, so that a full channel reads 255 and an empty one 0 (5 bits v read round(v * 255 / 31)).
QRgb colourOfPixel(quint32 value, const PixelLayout &layout);

// Converts width x height pixels of a screen image in `layout`, rows `stride` bytes apart, into `dest` at
// (x, y). Returns false, leaving `dest` as it was, when the layout cannot be read or `length`
// bytes hold fewer pixels.
bool convertScreenPixels(const uchar *data, qsizetype length, qsizetype stride, int width, int height,
    const PixelLayout &layout, QImage *dest, int x, int y);

} // namespace tintavo::platform
