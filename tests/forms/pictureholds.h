// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace tintavo::testing {

// Whether `drawing` stands somewhere in `grab`, every opaque pixel of it the same there; both in
// device pixels.
inline bool holds(const QImage &grab, const QImage &drawing)
{
    const QImage g = grab.convertToFormat(QImage::Format_ARGB32);
    const QImage d = drawing.convertToFormat(QImage::Format_ARGB32);
    for (int oy = 0; oy + d.height() <= g.height(); ++oy) {
        for (int ox = 0; ox + d.width() <= g.width(); ++ox) {
            bool same = true;
            for (int y = 0; same && y < d.height(); ++y) {
                for (int x = 0; same && x < d.width(); ++x) {
                    const QRgb pixel = d.pixel(x, y);
                    same = qAlpha(pixel) != 255 || g.pixel(ox + x, oy + y) == pixel;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

} // namespace tintavo::testing
