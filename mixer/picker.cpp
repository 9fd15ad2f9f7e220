// SPDX-License-Identifier: MIT
#include "mixer/picker.h"

namespace tintavo {

bool isDarkSample(int packed)
{
    const Channels c = splitPacked(packed);
    return c.red < 64 && c.green < 64 && c.blue < 64;
}

} // namespace tintavo
