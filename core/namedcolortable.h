// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <variant>

namespace tintavo {

// One named colour of the chart, with the keys it can be ordered by.
struct ColorRecord
{
    // The key of the order now shown: a copy of colorName, brightKey or hueKey made by the sort.
    std::variant<QString, double> key;
    int red = 0;
    int green = 0;
    int blue = 0;
    QColor color() const { return QColor(red, green, blue); }
    // (red + green + blue) / 3, not rounded.
    double average = 0;
    QString colorName;
    // HSV hue in degrees, 0 <= hue < 360; 0 for greys.
    double hue = 0;
    // HSV saturation on a scale of 0 to 255; 0 for greys.
    double saturation = 0;
    // HSV value: the largest channel.
    int value = 0;
    // 255 - average: small for bright colours.
    double brightKey = 0;
    // 100000 floor(hue) + 100 floor(saturation) + value: whole degrees first, then saturation in
    // steps of 100, with value (0 to 255) on top.
    double hueKey = 0;
};

// The record of one colour string: "rrggbb" (either case), six digits of a text colour that is not
// read, then the name. key is left empty until a sort fills it.
ColorRecord parseColorString(const QString &text);

// The orders of the chart, in the order of the buttons that choose them.
enum class SortOrder { ByName, ByBrightness, ByHue };

// The 140 named colours; record k comes from colour string k until a sort moves it.
class NamedColorTable
{
public:
    static constexpr int kCount = 140;

    // Fills the records from the colour strings, in their order; no order is chosen yet.
    NamedColorTable();

    // Copies the key of `order` into every record and sorts by it, ascending. The exchange sort is
    // kept on purpose: it is not stable, so records with equal keys end in an order that depends on
    // the order the previous sort left, and users know the chart that way.
    void sort(SortOrder order);
    // The order of the last sort; by name before the first.
    SortOrder order() const { return m_order; }

    const ColorRecord &operator[](int index) const { return m_records[index]; }

private:
    std::array<ColorRecord, kCount> m_records;
    SortOrder m_order = SortOrder::ByName;
};

// The web-safe cells: every channel one of 0, 51, 102, 153, 204, 255; red changes slowest, blue
// fastest, so cell 0 is #000000, cell 1 #000033 and cell 215 #FFFFFF.
constexpr int kWebSafeCount = 216;
QColor webSafeColor(int index);
// "#RRGGBB", upper-case hexadecimal.
QString webSafeCellText(int index);
// The same text of any colour: what a screen reader hears of a named cell after its name.
QString hexColorText(const QColor &color);
// The colour written in a cell: red from characters 2-3, green 4-5, blue 6-7, hexadecimal.
QColor colorOfCellText(const QString &text);

} // namespace tintavo
