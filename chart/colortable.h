#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <variant>

namespace tintavo {

// One named colour of the chart, with the keys it can be ordered by.
struct ColorRecord
{
    // The key of the order now shown: a copy of ColorName, BrightKey or HueKey made by the sort.
    std::variant<QString, double> Key;
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    // (Red + Green + Blue) / 3, not rounded.
    double Average = 0;
    QString ColorName;
    // HSV hue in degrees, 0 <= Hue < 360; 0 for greys.
    double Hue = 0;
    // HSV saturation on a scale of 0 to 255; 0 for greys.
    double Saturation = 0;
    // HSV value: the largest channel.
    int Value = 0;
    // 255 - Average: small for bright colours.
    double BrightKey = 0;
    // 100000 floor(Hue) + 100 floor(Saturation) + Value: whole degrees first, then saturation in
    // steps of 100, with Value (0 to 255) on top.
    double HueKey = 0;
};

// The record of one colour string: "rrggbb" (either case), six digits of a text colour that is not
// read, then the name. Key is left empty until a sort fills it.
ColorRecord parseColorString(const QString &text);

// The orders of the chart, numbered as the buttons that choose them.
enum ChartOrder { OrderByName = 0, OrderByBrightness = 1, OrderByHue = 2 };

// The 140 named colours; record k comes from colour string k + 1 until a sort moves it.
class ColorTable
{
public:
    static constexpr int kCount = 140;

    // Fills the records from the numbered colour strings, in number order.
    void build();

    // Copies the key of `order` into every record and sorts by it, ascending. The exchange sort is
    // kept on purpose: it is not stable, so records with equal keys end in an order that depends on
    // the order the previous sort left, and users know the chart that way.
    void sort(int order);

    const ColorRecord &operator[](int index) const { return m_records[index]; }

private:
    std::array<ColorRecord, kCount> m_records;
};

// A named cell's text is white on colours whose channel average is 96 or less, black otherwise.
bool namedCellWhiteText(double average);

// The web-safe cells: every channel one of 0, 51, 102, 153, 204, 255; red changes slowest, blue
// fastest, so cell 0 is #000000, cell 1 #000033 and cell 215 #FFFFFF.
constexpr int kWebSafeCount = 216;
QColor webSafeColor(int index);
// "#RRGGBB", upper-case hexadecimal.
QString webSafeCellText(int index);
// White text where the whole part of the channel average is below 80; elsewhere the cell keeps
// the text colour a text box has.
bool webSafeWhiteText(int red, int green, int blue);
// The colour written in a cell: red from characters 2-3, green 4-5, blue 6-7, hexadecimal.
QColor colorOfCellText(const QString &text);

} // namespace tintavo
