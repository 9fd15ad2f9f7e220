// SPDX-License-Identifier: MIT
// The tool bar icons, drawn as pixel art: the chart, the preview, the colour dialog and help.
#include "resources/pictures.h"
#include "resources/pixelart.h"

#include <QtGlobal>

#include <array>
#include <string_view>

namespace tintavo::pictures {

using namespace pixelart;

// Each function pairs a 16 x 16 grid of characters with its own table of inks and hands both to
// drawnPixelArt, which does the drawing at the requested ratio. The tables are compile-time
// constants and nothing is shared between the functions, so a letter has a meaning only within its
// function: K is the grey frame of the chart but the black lettering of the preview. A letter
// without an ink trips an assertion at ratio 1 and comes out transparent at other ratios.
QImage chartButtonIcon(qreal devicePixelRatio)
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
    // The drawing code takes the width from the first row and indexes the others by it, so a
    // shorter row would be read past its end. A row left out is an empty view of width 0 and fails
    // here too.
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
    // At ratio 1.5 the image is 24 x 24 and the art pixels' edges fall at 0, 2, 3, 5, so columns
    // alternate between two and one device pixels.
    return drawnPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied, devicePixelRatio);
}

QImage previewButtonIcon(qreal devicePixelRatio)
{
    // The letters' slopes are pixels that touch only at a corner. In the first one, K at column 5
    // of row 6 and at column 4 of row 7 (from 0) make drawnPixelArt fill the corner between them
    // at larger ratios.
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
    return drawnPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied, devicePixelRatio);
}

QImage dialogButtonIcon(qreal devicePixelRatio)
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
    return drawnPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied, devicePixelRatio);
}

// The dots inside the hook are transparent like the surroundings. At larger ratios the rim's
// stepped corners are cut back to transparent as well, which rounds the curve.
QImage helpButtonIcon(qreal devicePixelRatio)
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
    return drawnPixelArt(kArt, kInks, QImage::Format_ARGB32_Premultiplied, devicePixelRatio);
}

} // namespace tintavo::pictures
