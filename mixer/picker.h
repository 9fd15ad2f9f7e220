// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPoint>
#include <QtCore/qnamespace.h>

#include <optional>

namespace tintavo {

// A sampled pixel is dark when each of its channels is below 64; the eyedropper then shows its
// light-tipped picture so that it stays visible.
bool isDarkSample(const QColor &sample);

// The pointer's step for an arrow key while picking: one device pixel, ten with Shift, fifty with
// Ctrl, so that the width of a screen is crossed in a few dozen presses; nullopt for any other key.
std::optional<QPoint> pointerStep(int key, Qt::KeyboardModifiers modifiers);

} // namespace tintavo
