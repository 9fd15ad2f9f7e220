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

// The pixel value that holds `colour` in `layout`, on a window `depth` bits deep: each channel cut
// to its mask's width by dropping its low bits, as the toolkit stores a colour in a picture of
// fewer bits (0xFF8040 in 5-6-5 bits is 0xFC08); a 32-bit window's bits outside the three masks
// are its alpha, set opaque.
quint32 pixelOfColour(QRgb colour, const PixelLayout &layout, int depth);

// Converts width x height pixels of a screen image in `layout`, rows `stride` bytes apart, into `dest` at
// (x, y). Returns false, leaving `dest` as it was, when the layout cannot be read, `length`
// bytes hold fewer pixels or the block does not fit in `dest` there.
bool convertScreenPixels(const uchar *data, qsizetype length, qsizetype stride, int width, int height,
    const PixelLayout &layout, QImage *dest, int x, int y);

} // namespace tintavo::platform
