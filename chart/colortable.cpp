#include "chart/colortable.h"

#include "app/numtext.h"
#include "platform/stringres.h"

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
    const double tR = max - double(r.Red * 60) / d;
    const double tG = max - double(r.Green * 60) / d;
    const double tB = max - double(r.Blue * 60) / d;
    double hue;
    if (r.Red == max)
        hue = tB - tG;
    else if (r.Green == max)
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
    a.Key.swap(b.Key);
    std::swap(a.Red, b.Red);
    std::swap(a.Green, b.Green);
    std::swap(a.Blue, b.Blue);
    std::swap(a.Average, b.Average);
    a.ColorName.swap(b.ColorName);
    std::swap(a.Hue, b.Hue);
    std::swap(a.Saturation, b.Saturation);
    std::swap(a.Value, b.Value);
    std::swap(a.BrightKey, b.BrightKey);
    std::swap(a.HueKey, b.HueKey);
}

} // namespace

ColorRecord parseColorString(const QString &text)
{
    ColorRecord r;
    r.Red = hexChannel(text, 0);
    r.Green = hexChannel(text, 2);
    r.Blue = hexChannel(text, 4);
    r.ColorName = text.mid(12);
    const int max = std::max({r.Red, r.Green, r.Blue});
    const int min = std::min({r.Red, r.Green, r.Blue});
    const int d = max - min;
    r.Saturation = d == 0 ? 0.0 : double(d * 255) / max;
    r.Hue = d == 0 ? 0.0 : hueOf(r, max, d);
    r.Value = max;
    r.Average = double(r.Red + r.Green + r.Blue) / 3;
    r.BrightKey = 255 - r.Average;
    r.HueKey = 100000 * std::floor(r.Hue) + 100 * std::floor(r.Saturation) + r.Value;
    return r;
}

void ColorTable::build()
{
    for (int k = 0; k < kCount; ++k)
        m_records[k] = parseColorString(platform::LoadString(k + 1));
}

void ColorTable::sort(int order)
{
    for (ColorRecord &r : m_records) {
        if (order == OrderByName)
            r.Key = r.ColorName;
        else if (order == OrderByBrightness)
            r.Key = r.BrightKey;
        else
            r.Key = r.HueKey;
    }
    // Names compare by character code (QString compares UTF-16 units), keys as numbers; only a
    // strictly greater key swaps.
    for (int i = 0; i < kCount - 1; ++i) {
        for (int j = i + 1; j < kCount; ++j) {
            if (m_records[i].Key > m_records[j].Key)
                swapRecords(m_records[i], m_records[j]);
        }
    }
}

bool namedCellWhiteText(double average)
{
    return average <= 96;
}

QColor webSafeColor(int index)
{
    static constexpr std::array<int, 6> kLevels {0, 51, 102, 153, 204, 255};
    return QColor(kLevels[index / 36], kLevels[index / 6 % 6], kLevels[index % 6]);
}

QString webSafeCellText(int index)
{
    const QColor c = webSafeColor(index);
    return u'#' + hexDigits(c.red(), 2) + hexDigits(c.green(), 2) + hexDigits(c.blue(), 2);
}

bool webSafeWhiteText(int red, int green, int blue)
{
    return (red + green + blue) / 3 < 80;
}

QColor colorOfCellText(const QString &text)
{
    return QColor(hexChannel(text, 1), hexChannel(text, 3), hexChannel(text, 5));
}

} // namespace tintavo
