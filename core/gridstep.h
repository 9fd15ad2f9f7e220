// SPDX-License-Identifier: MIT
#pragma once

#include <Qt>

#include <optional>

namespace tintavo {

// How far an arrow key moves the focus in a grid of `columns` cells a row, counted in cells:
// Left and Right one cell, Up and Down one row. nullopt for another key.
inline std::optional<int> gridArrowStep(int key, int columns)
{
    switch (key) {
    case Qt::Key_Left:
        return -1;
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Up:
        return -columns;
    case Qt::Key_Down:
        return columns;
    default:
        return std::nullopt;
    }
}

} // namespace tintavo
