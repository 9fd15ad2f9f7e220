// SPDX-License-Identifier: MIT
#pragma once

namespace tintavo {

// Window designs are written in twips; at the standard 96 dots per inch 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;

// Pixels of a design value in twips. Design values are whole pixels apart from a few that
// fall between pixels; those round down, as the original layout grid did.
constexpr int twips(int value)
{
    return value / kTwipsPerPixel;
}

} // namespace tintavo
