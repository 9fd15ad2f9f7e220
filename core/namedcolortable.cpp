// SPDX-License-Identifier: MIT
#include "core/namedcolortable.h"

#include "core/colorstrings.h"
#include "core/numtext.h"

#include <algorithm>
#include <cmath>

namespace tintavo {

namespace {

int hexChannel(const QString &text, int start)
{
    return QStringView(text).mid(start, 2).toInt(nullptr, 16);
}

// The hue in degrees, rounded step by step in exactly this order: forestgreen comes out at
// 119.99999999999999 and limegreen at 119.99999999999997, so both sort just below the colours of
// hue 120, and the chart has always shown them there.
double hueOf(const ColorRecord &r, int max, int d)
{
    const double tR = max - double(r.red * 60) / d;
    const double tG = max - double(r.green * 60) / d;
    const double tB = max - double(r.blue * 60) / d;
    double hue;
    if (r.red == max)
        hue = tB - tG;
    else if (r.green == max)
        hue = (tR + 120) - tB;
    else
        hue = (tG + 240) - tR;
    if (hue < 0)
        hue += 360;
    return hue;
}

// Every field moves with the record. Field by field, because GCC 12 sees the moved-from variant of
// a whole-record std::swap as uninitialised.
void swapRecords(ColorRecord &a, ColorRecord &b) noexcept
{
    a.key.swap(b.key);
    std::swap(a.red, b.red);
    std::swap(a.green, b.green);
    std::swap(a.blue, b.blue);
    std::swap(a.average, b.average);
    a.colorName.swap(b.colorName);
    std::swap(a.hue, b.hue);
    std::swap(a.saturation, b.saturation);
    std::swap(a.value, b.value);
    std::swap(a.brightKey, b.brightKey);
    std::swap(a.hueKey, b.hueKey);
}

} // namespace

ColorRecord parseColorString(const QString &text)
{
    ColorRecord r;
    r.red = hexChannel(text, 0);
    r.green = hexChannel(text, 2);
    r.blue = hexChannel(text, 4);
    r.colorName = text.mid(12);
    const int max = std::max({r.red, r.green, r.blue});
    const int min = std::min({r.red, r.green, r.blue});
    const int d = max - min;
    r.saturation = d == 0 ? 0.0 : double(d * 255) / max;
    r.hue = d == 0 ? 0.0 : hueOf(r, max, d);
    r.value = max;
    r.average = double(r.red + r.green + r.blue) / 3;
    r.brightKey = 255 - r.average;
    r.hueKey = 100000 * std::floor(r.hue) + 100 * std::floor(r.saturation) + r.value;
    return r;
}

NamedColorTable::NamedColorTable()
{
    for (int k = 0; k < kCount; ++k)
        m_records[k] = parseColorString(namedColorString(k));
}

void NamedColorTable::sort(SortOrder order)
{
    m_order = order;
    for (ColorRecord &r : m_records) {
        switch (order) {
        case SortOrder::ByName:
            r.key = r.colorName;
            break;
        case SortOrder::ByBrightness:
            r.key = r.brightKey;
            break;
        case SortOrder::ByHue:
            r.key = r.hueKey;
            break;
        }
    }
    // Names compare by character code (QString compares UTF-16 units), keys as numbers; only a
    // strictly greater key swaps.
    for (int i = 0; i < kCount - 1; ++i) {
        for (int j = i + 1; j < kCount; ++j) {
            if (m_records[i].key > m_records[j].key)
                swapRecords(m_records[i], m_records[j]);
        }
    }
}

QColor webSafeColor(int index)
{
    static constexpr std::array<int, 6> kLevels {0, 51, 102, 153, 204, 255};
    return QColor(kLevels[index / 36], kLevels[index / 6 % 6], kLevels[index % 6]);
}

QString webSafeCellText(int index)
{
    return hexColorText(webSafeColor(index));
}

QString hexColorText(const QColor &color)
{
    return u'#' + hexDigits(color.red(), 2) + hexDigits(color.green(), 2) + hexDigits(color.blue(), 2);
}

QColor colorOfCellText(const QString &text)
{
    return QColor(hexChannel(text, 1), hexChannel(text, 3), hexChannel(text, 5));
}

} // namespace tintavo
