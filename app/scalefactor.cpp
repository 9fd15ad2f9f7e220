/*
 * Accepts a scale factor text only if it parses as a number from 0.25 to 8, both included.
 */
#include "app/scalefactor.h"

#include "app/numtext.h"

namespace tintavo {

std::optional<double> usableScaleFactor(const QString &text)
{
    const std::optional<double> factor = parseStoredNumber(text);
    if (!factor || *factor < kSmallestScaleFactor || *factor > kLargestScaleFactor)
        return std::nullopt;
    return factor;
}

} // namespace tintavo
