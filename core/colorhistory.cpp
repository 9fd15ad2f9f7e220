// SPDX-License-Identifier: MIT
#include "core/colorhistory.h"

#include <QStringList>

#include <algorithm>

namespace tintavo {

namespace {

// Rebuilds the colour from its 8-bit red, green and blue. QColor's == also compares alpha and
// colour model, so without this a translucent or HSV form of a listed colour would stand as a
// second entry.
QColor opaque(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace

bool ColorHistory::remember(const QColor &color)
{
    const QColor entry = opaque(color);
    if (!m_colors.isEmpty() && m_colors.first() == entry)
        return false;
    m_colors.removeAll(entry);
    m_colors.prepend(entry);
    // The list grows by at most one per call, so a new colour on a full list makes 49 and the cut
    // drops the last, the oldest.
    if (m_colors.size() > kCapacity)
        m_colors.resize(kCapacity);
    return true;
}

QString ColorHistory::storedText() const
{
    QStringList words;
    for (const QColor &color : m_colors)
        words.append(color.name(QColor::HexRgb).mid(1).toUpper());
    return words.join(QLatin1Char(' '));
}

ColorHistory ColorHistory::fromStoredText(const QString &text)
{
    ColorHistory history;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Read oldest first, so that remember() leaves them in the stored order.
    for (auto word = words.crbegin(); word != words.crend(); ++word) {
        const bool hex = word->size() == 6 && std::all_of(word->begin(), word->end(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        });
        if (!hex)
            continue;
        // Six hex digits fit in 24 bits: 3A6EA5 splits into 58, 110 and 165.
        const uint value = word->toUInt(nullptr, 16);
        const QColor color(int(value >> 16), int((value >> 8) & 255), int(value & 255));
        // Of repeated words the leftmost sets the place, being read last: "A B A" ends as A, B.
        history.m_colors.removeAll(color);
        history.m_colors.prepend(color);
    }
    if (history.m_colors.size() > kCapacity)
        history.m_colors.resize(kCapacity);
    return history;
}

} // namespace tintavo
