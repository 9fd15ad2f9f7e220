// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace tintavo {

// The chart's named colour strings, index 0 to 139, in the order the chart numbers them: "rrggbb",
// six digits of a text colour, then the name. An index outside that range gives an empty text.
QString namedColorString(int index);

} // namespace tintavo
