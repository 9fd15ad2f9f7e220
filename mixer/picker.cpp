// SPDX-License-Identifier: MIT
#include "mixer/picker.h"

namespace tintavo {

bool isDarkSample(const QColor &sample)
{
    return sample.red() < 64 && sample.green() < 64 && sample.blue() < 64;
}

std::optional<QPoint> pointerStep(int key, Qt::KeyboardModifiers modifiers)
{
    const int step = (modifiers & Qt::ControlModifier) ? 50 : (modifiers & Qt::ShiftModifier) ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
        return QPoint(-step, 0);
    case Qt::Key_Right:
        return QPoint(step, 0);
    case Qt::Key_Up:
        return QPoint(0, -step);
    case Qt::Key_Down:
        return QPoint(0, step);
    default:
        return std::nullopt;
    }
}

} // namespace tintavo
