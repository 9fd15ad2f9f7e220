#pragma once

#include <QString>

namespace tintavo::platform {

// The program's numbered string resources: the 140 colour strings of the chart, numbers 1 to 140.
// A number without a string gives an empty text.
QString LoadString(int id);

} // namespace tintavo::platform
