// SPDX-License-Identifier: MIT
#include "help/bounce.h"

namespace tintavo {

// Pulls a top outside the band to its edge and reverses the step, then moves both coordinates by
// equal, opposite amounts.
Bounce bounceTick(Bounce state)
{
    if (state.top < kBounceTopMin) {
        state.top = kBounceTopMin;
        state.step = -state.step;
    }
    if (state.top > kBounceTopMax) {
        state.top = kBounceTopMax;
        state.step = -state.step;
    }
    state.top += state.step;
    state.left -= state.step;
    return state;
}

} // namespace tintavo
