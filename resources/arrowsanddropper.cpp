// SPDX-License-Identifier: MIT
// The +16/-16 step arrows and the eyedropper pointer, drawn as pixel art.
#include "resources/pictures.h"
#include "resources/pixelart.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tintavo::pictures {

using namespace pixelart;

// Only the left-pointing arrow is drawn by hand. The right-pointing one is the same picture
// flipped, so a change to the art or its inks changes both.
QImage arrow(bool pointsRight, qreal devicePixelRatio)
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
    // Every row has to be 20 characters wide; the check runs at compile time, so a row mistyped
    // while editing the art stops the build.
    static_assert(isRectangular(kLeftArrow, 20));
    static constexpr std::array<Ink, 2> kInks = {{{'G', 0xff8c8c8c}, {'O', 0xff5a5a5a}}};
    const QImage image = drawnPixelArt(kLeftArrow, kInks, QImage::Format_ARGB32_Premultiplied, devicePixelRatio);
    // Flipped left to right only: the tip in column 0 of the middle row lands in column 19, and
    // the rows keep their order.
    return pointsRight ? image.mirrored(true, false) : image;
}

// Copies the fixed body into writable rows, stamps the marking around the hot spot into them, then
// draws the result. The marking follows eyedropperHotSpot(), but the body does not: if the hot
// spot moves, the art has to be redrawn to match.
QImage eyedropper(bool darkVariant, qreal devicePixelRatio)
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
    // The ring frames the sampled pixel without covering it. Over dark pixels a full ring would
    // vanish, so the dark variant keeps only its white corners.
    std::array<std::string, 32> art;
    // The literals behind kBody are read-only, so each row is copied into a string whose
    // characters can be replaced.
    std::copy(kBody.begin(), kBody.end(), art.begin());
    const QPoint hot = eyedropperHotSpot();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // With offsets (1, 0) the plain variant writes K and the dark one a clear pixel; with
            // (1, 1) they write K and W. The centre (0, 0) stays '.' in both.
            char key = '.';
            if (!darkVariant && (dx != 0 || dy != 0))
                key = 'K';
            else if (darkVariant && dx != 0 && dy != 0)
                key = 'W';
            // The hot spot has to lie from 1 to 30 on both axes, so that its neighbours stay
            // within the 32 by 32 art: the indexing below is unchecked, and a negative value would
            // turn into a huge index.
            const int row = hot.y() + dy;
            const int column = hot.x() + dx;
            // Clear keys are written too, so the 3 by 3 block replaces any body pixel under it.
            art[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = key;
        }
    }
    // These views point into the strings of `art` and own nothing, so `art` has to outlive them
    // and keep its rows unchanged until the drawing is done.
    const std::array<std::string_view, 32> rows = [&art] {
        std::array<std::string_view, 32> views;
        std::copy(art.begin(), art.end(), views.begin());
        return views;
    }();
    return drawnPixelArt(rows, kInks, QImage::Format_ARGB32, devicePixelRatio);
}

} // namespace tintavo::pictures
