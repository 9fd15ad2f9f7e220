// SPDX-License-Identifier: MIT
#include "core/scalefactor.h"

#include "core/numtext.h"

#include <QStringList>

namespace tintavo {

std::optional<double> usableScaleFactor(const QString &text)
{
    const std::optional<double> factor = parseStoredNumber(text);
    if (!factor || *factor < kSmallestScaleFactor || *factor > kLargestScaleFactor)
        return std::nullopt;
    return factor;
}

bool usableFontDpi(const QString &text)
{
    bool isNumber = false;
    // Base 0, as the toolkit reads it: "0x60" is 96.
    const qlonglong dpi = text.trimmed().toLongLong(&isNumber, 0);
    return isNumber && dpi >= kSmallestFontDpi && dpi <= kLargestFontDpi;
}

bool usableScreenScaleFactors(const QString &text)
{
    const QStringList entries = text.split(u';');
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        // The factor follows the last '=', the name of the screen before it.
        if (!usableScaleFactor(entry.mid(entry.lastIndexOf(u'=') + 1)))
            return false;
    }
    return true;
}

} // namespace tintavo
