// SPDX-License-Identifier: MIT
#pragma once

namespace tintavo {

// The help window's eyedropper glide: the picture's left and top in twips and the distance it
// moves per tick, down and to the left while the step is positive.
struct Bounce
{
    int left = 2670;
    int top = 3000;
    int step = 75;
};

// The band the picture's top turns back at, in twips: from the peek label of the pictured mixer
// window down to the palette picture.
inline constexpr int kBounceTopMin = 3100;
inline constexpr int kBounceTopMax = 3800;

// One tick. The turn is taken before the move, so the top overshoots the band by one step
// before it turns: from the start (top 3000) the first tick turns at once and goes up to 3025,
// the second turns again and goes on down; from then on one full swing takes twenty ticks.
Bounce bounceTick(Bounce state);

} // namespace tintavo
