// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace tintavo {

// The colours the user has adopted or copied, newest first. A colour already in the list moves to
// the front instead of standing twice, and the oldest fall off past kCapacity. Only the three
// channels count: where a colour came from is not kept.
class ColorHistory
{
public:
    static constexpr int kCapacity = 48;

    // Puts `color` first; false when it was first already, so nothing needs storing.
    bool remember(const QColor &color);
    const QList<QColor> &colors() const { return m_colors; }
    bool isEmpty() const { return m_colors.isEmpty(); }

    // The stored form: six-digit hex codes, newest first, separated by spaces ("3A6EA5 FFFFFF").
    QString storedText() const;
    // Reads a stored text; words that are no six-digit code are passed over, repeats folded and
    // the list cut at kCapacity, so a hand-edited line still gives a valid history.
    static ColorHistory fromStoredText(const QString &text);

private:
    QList<QColor> m_colors;
};

} // namespace tintavo
