// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

namespace tintavo {

// The help window's eyedropper glide: the picture's left and top in pixels of the client area
// and the distance it moves per tick, down and to the left while the step is positive. The
// design gives the start and the step in twips: 2670, 3000 and 75.
struct Bounce
{
    int left = twips(2670);
    int top = twips(3000);
    int step = twips(75);
};

// The band the picture's top turns back at: from the peek label of the pictured mixer window
// down to the palette picture, 3100 to 3800 twips in the design.
inline constexpr int kBounceTopMin = twips(3100);
inline constexpr int kBounceTopMax = twips(3800);

// One tick. The turn is taken before the move, so the top overshoots the band by one step
// before it turns: from the start (top 200) the first tick turns at once and goes up to 201,
// the second turns again and goes on down; from then on one full swing takes twenty ticks.
Bounce bounceTick(Bounce state);

} // namespace tintavo
