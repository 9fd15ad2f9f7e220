// SPDX-License-Identifier: MIT
#include "mixer/picker.h"

namespace tintavo {

bool isDarkSample(const QColor &sample)
{
    return sample.red() < 64 && sample.green() < 64 && sample.blue() < 64;
}

} // namespace tintavo
