// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPoint>

// The program's pictures, drawn from code: no image files to ship, and no dependence on installed
// fonts, because the few letters we show come from a built-in block-letter table. Every function
// returns a new image and draws the same pixels on every machine.
namespace tintavo::pictures {

// The window icon, size x size pixels (16 and up), ARGB32_Premultiplied: a rounded square with a
// gradient running through the hues, the name in white block letters with a dark rim. Below 32
// pixels there is only room for "Ti"; from 32 on the name is set in two lines, "Tin" over "tavo".
QImage appIcon(int size);

// The channel bar, 8 x 29, opaque (RGB32): the channel colour, lighter in the upper part and at
// full strength below; channel 0 red, 1 green, 2 blue. It is shown stretched, so every column is
// the same.
QImage channelBar(int channel);

// The pixel-art pictures below are drawn at a device pixel ratio (1 by default): their size is then
// that many device pixels to each of theirs, the image says its ratio, and above 1 their slopes
// and curves are smoothed rather than drawn as blocks (see pixelart::drawnPixelArt).

// The +16/-16 step arrow, 20 x 13, ARGB32_Premultiplied: a grey arrow with a darker rim on a
// transparent background; the right-pointing one is the mirror image of the left.
QImage arrow(bool pointsRight, qreal devicePixelRatio = 1.0);

// The tool bar icons, 16 x 16, ARGB32_Premultiplied, transparent around the drawing.
QImage chartButtonIcon(qreal devicePixelRatio = 1.0); // a colour chart: a title bar over rows of two colour fields
QImage previewButtonIcon(qreal devicePixelRatio = 1.0); // a small window: dark blue title bar, green body, letters
QImage dialogButtonIcon(qreal devicePixelRatio = 1.0); // a small window: dark blue title bar, four colour squares
QImage helpButtonIcon(qreal devicePixelRatio = 1.0); // a yellow question mark

// The picker's palette, 198 x 30, RGB32. Across: the hue circle from red through yellow, green,
// cyan, violet and magenta back to red. Down: 15 bands of two rows; the eighth band (rows 14 and
// 15) holds the full-strength colours, the seven above lighten toward a pale tint, the seven below
// darken toward black.
// At a device pixel ratio other than 1 each device pixel shows the place of the palette it stands
// for, so the hues run smoothly across and the bands keep their height.
QImage palette(qreal devicePixelRatio = 1.0);

// The eyedropper pointer, 32 x 32, ARGB32, lying diagonally with its tip at the hot spot. The
// light variant marks the tip with a black square ring around the hot spot; the dark variant, for
// use over dark pixels, with four white dots at the corners of that ring. The hot spot pixel
// itself is transparent in both, so the sampled pixel stays visible.
QImage eyedropper(bool darkVariant, qreal devicePixelRatio = 1.0);
constexpr QPoint eyedropperHotSpot()
{
    return {2, 2};
}

// The help window's title banner, 200 x 30, ARGB32_Premultiplied, transparent: "Tintavo" in bold
// block letters whose colour sweeps from orange-red at the left through yellow, green and blue to
// violet at the right, each letter with a darker rim of its own hue.
// Drawn at a device pixel ratio as the pixel art is.
QImage helpBanner(qreal devicePixelRatio = 1.0);

} // namespace tintavo::pictures
