// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace tintavo {

// A sampled pixel is dark when each of its channels is below 64; the eyedropper then shows its
// light-tipped picture so that it stays visible.
bool isDarkSample(const QColor &sample);

} // namespace tintavo
