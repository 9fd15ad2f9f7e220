// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tintavo {

// Puts a control at its design place, given in twips relative to its container's client area
// (inside the container's border, as the designs count).
void placeTwips(QWidget *control, int left, int top, int width, int height);
void moveTwips(QWidget *control, int left, int top);

} // namespace tintavo
