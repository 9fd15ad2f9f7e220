// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"
#include "mixer/csscolor.h"

#include <QStringView>

namespace tintavo {

// Why a text is no colour. The one-line messages are the window's.
enum class ColorTextError {
    None,
    Empty,
    // A single word that is no CSS colour name ("blurple").
    UnknownName,
    // name(...) with a name that is not rgb, rgba, hsl, hsla, hwb, lab, lch, oklab, oklch or color.
    UnknownFunction,
    // color(...) of a space other than srgb, srgb-linear and display-p3.
    UnknownColorSpace,
    // "#" and something other than 3, 4, 6 or 8 hexadecimal digits.
    BadHexDigits,
    // Too few or too many components, or a "(" without its ")".
    ComponentCount,
    // A component of the wrong kind ("rgb(10deg 0 0)", "none" between commas) or not a number.
    BadComponent,
    // A plain list of three numbers with one outside 0 to 255.
    OutOfRange,
    // Anything else: no form of colour text begins like this.
    NotAColor,
};

struct ColorTextReading
{
    ColorTextError error = ColorTextError::None;
    // The colour as the mixer holds it.
    Channels channels;
    // The same before rounding, gamma-encoded sRGB from 0.0 to 1.0, after any clamping or mapping.
    RgbChannels srgb;
    // An alpha below 1 ("#3A6EA580", "rgb(0 0 0 / 50%)", "transparent") was read and dropped.
    bool alphaDropped = false;
    // The colour lay outside sRGB by more than half a step of a channel and the CSS gamut mapping
    // (chroma reduced in OKLCH until the clipped colour is within 0.02 of it) brought it in.
    bool gamutMapped = false;

    bool ok() const { return error == ColorTextError::None; }
};

// Reads a colour text: every clipboard text of the eight notations, CSS Color 4 (hex, named
// colours, transparent, rgb(), rgba(), hsl(), hsla(), hwb(), lab(), lch(), oklab(), oklch(),
// color(srgb | srgb-linear | display-p3 ...), legacy comma and modern space forms, "none",
// angles in deg, grad, rad or turn), and the plain forms "3A6EA5", "0x3A6EA5", "58 110 165" and
// "58,110,165". Leading and trailing blanks and the case of letters do not matter.
//
// CSS rounds a channel's half up; the program's own "RGB(12.5,3,4)" (capital letters, as it copies
// it) and the plain number lists round halves to even, as the mixer rounds its captions, so that
// each copy comes back as the colour the swatch showed.
ColorTextReading readColorText(QStringView text);

} // namespace tintavo
