#pragma once

#include "mixer/notation.h"

#include <QString>

namespace tintavo {

// A sampled pixel is dark when each of its channels is below 64; the eyedropper then shows its
// light-tipped picture so that it stays visible.
bool isDarkSample(int packed);

// The six-digit text of a sample as the picker forms it from the packed colour: blue, green, red.
QString sampleText(int packed);

// The channels read back from that text: characters 1-2 blue, 3-4 green, 5-6 red.
Channels channelsFromSampleText(const QString &text);

} // namespace tintavo
