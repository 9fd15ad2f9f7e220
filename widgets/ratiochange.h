// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QtGlobal>

namespace tintavo {

// Whether an event to a window may come with another device pixel ratio than it had: the toolkit
// tells a window moved to another screen so (and, from 6.6 on, one whose screen changed its
// ratio), with the new ratio already in force; a window first shown on another screen than it
// was made for has that screen's ratio when it shows.
inline bool mayChangeRatio(QEvent::Type type)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (type == QEvent::DevicePixelRatioChange)
        return true;
#endif
    return type == QEvent::ScreenChangeInternal || type == QEvent::Show;
}

} // namespace tintavo
