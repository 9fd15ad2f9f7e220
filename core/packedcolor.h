// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRgb>

namespace tintavo {

// The three channels of a colour, each 0..255.
struct Channels
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Channels &, const Channels &) = default;
};

// A packed colour, as the settings file stores it: red in the low byte, R + 256 G + 65536 B.
// Every conversion between packed colours and the toolkit's colours goes through these.
constexpr int packedColor(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

constexpr int packedColor(const Channels &c)
{
    return packedColor(c.red, c.green, c.blue);
}

// Red is the low byte, green the next, blue the rest, so a packed colour of 0..16777215 always
// splits into channels of 0..255; bits above the 24 are dropped.
constexpr Channels splitPacked(int packed)
{
    return {packed & 255, (packed >> 8) & 255, (packed >> 16) & 255};
}

inline QColor colorFromPacked(int packed)
{
    const Channels c = splitPacked(packed);
    return QColor(c.red, c.green, c.blue);
}

inline QRgb rgbFromPacked(int packed)
{
    const Channels c = splitPacked(packed);
    return qRgb(c.red, c.green, c.blue);
}

inline int packedFromRgb(QRgb rgb)
{
    return packedColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

inline int packedFromColor(const QColor &color)
{
    return packedColor(color.red(), color.green(), color.blue());
}

} // namespace tintavo
