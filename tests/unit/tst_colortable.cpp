// SPDX-License-Identifier: MIT
// The named colour table: the colour strings, the fields of a record, the three orders and the
// web-safe cells.
#include "core/colorstrings.h"
#include "core/namedcolortable.h"

#include <QTest>

#include <algorithm>

using namespace tintavo;

// Checks a table of 140 named colours and a sample of the web-safe cells against values written
// out here. The keyword list is used to rebuild the colour strings, which are compared with
// namedColorString and with the records of an unsorted table. Other strings go through
// parseColorString, whose hue, saturation and sort keys must match digit for digit. The order
// tests start from a table already sorted by name, sort it again and read the names back. That
// starting point matters, because colours with equal brightness keys end up in an order that
// depends on the sort before.
Q_DECLARE_METATYPE(QList<QStringList>)
Q_DECLARE_METATYPE(QList<tintavo::SortOrder>)

namespace {

// An entry's position in kKeywords is its colour number: entry n is compared with
// namedColorString(n) and with record n of an unsorted table. Inserting or moving an entry
// therefore shifts the expectation for those after it.
struct Keyword
{
    const char *name;
    int red, green, blue;
};

// The CSS colour keywords of the chart, in the chart's numbering (lightyellow stands last).
const Keyword kKeywords[140] = {{"aliceblue", 240, 248, 255}, {"antiquewhite", 250, 235, 215}, {"aqua", 0, 255, 255},
    {"aquamarine", 127, 255, 212}, {"azure", 240, 255, 255}, {"beige", 245, 245, 220}, {"bisque", 255, 228, 196},
    {"black", 0, 0, 0}, {"blanchedalmond", 255, 235, 205}, {"blue", 0, 0, 255}, {"blueviolet", 138, 43, 226},
    {"brown", 165, 42, 42}, {"burlywood", 222, 184, 135}, {"cadetblue", 95, 158, 160}, {"chartreuse", 127, 255, 0},
    {"chocolate", 210, 105, 30}, {"coral", 255, 127, 80}, {"cornflowerblue", 100, 149, 237},
    {"cornsilk", 255, 248, 220}, {"crimson", 220, 20, 60}, {"cyan", 0, 255, 255}, {"darkblue", 0, 0, 139},
    {"darkcyan", 0, 139, 139}, {"darkgoldenrod", 184, 134, 11}, {"darkgray", 169, 169, 169}, {"darkgreen", 0, 100, 0},
    {"darkkhaki", 189, 183, 107}, {"darkmagenta", 139, 0, 139}, {"darkolivegreen", 85, 107, 47},
    {"darkorange", 255, 140, 0}, {"darkorchid", 153, 50, 204}, {"darkred", 139, 0, 0}, {"darksalmon", 233, 150, 122},
    {"darkseagreen", 143, 188, 143}, {"darkslateblue", 72, 61, 139}, {"darkslategray", 47, 79, 79},
    {"darkturquoise", 0, 206, 209}, {"darkviolet", 148, 0, 211}, {"deeppink", 255, 20, 147},
    {"deepskyblue", 0, 191, 255}, {"dimgray", 105, 105, 105}, {"dodgerblue", 30, 144, 255}, {"firebrick", 178, 34, 34},
    {"floralwhite", 255, 250, 240}, {"forestgreen", 34, 139, 34}, {"fuchsia", 255, 0, 255},
    {"gainsboro", 220, 220, 220}, {"ghostwhite", 248, 248, 255}, {"gold", 255, 215, 0}, {"goldenrod", 218, 165, 32},
    {"gray", 128, 128, 128}, {"green", 0, 128, 0}, {"greenyellow", 173, 255, 47}, {"honeydew", 240, 255, 240},
    {"hotpink", 255, 105, 180}, {"indianred", 205, 92, 92}, {"indigo", 75, 0, 130}, {"ivory", 255, 255, 240},
    {"khaki", 240, 230, 140}, {"lavender", 230, 230, 250}, {"lavenderblush", 255, 240, 245}, {"lawngreen", 124, 252, 0},
    {"lemonchiffon", 255, 250, 205}, {"lightblue", 173, 216, 230}, {"lightcoral", 240, 128, 128},
    {"lightcyan", 224, 255, 255}, {"lightgoldenrodyellow", 250, 250, 210}, {"lightgreen", 144, 238, 144},
    {"lightgrey", 211, 211, 211}, {"lightpink", 255, 182, 193}, {"lightsalmon", 255, 160, 122},
    {"lightseagreen", 32, 178, 170}, {"lightskyblue", 135, 206, 250}, {"lightslategray", 119, 136, 153},
    {"lightsteelblue", 176, 196, 222}, {"lime", 0, 255, 0}, {"limegreen", 50, 205, 50}, {"linen", 250, 240, 230},
    {"magenta", 255, 0, 255}, {"maroon", 128, 0, 0}, {"mediumaquamarine", 102, 205, 170}, {"mediumblue", 0, 0, 205},
    {"mediumorchid", 186, 85, 211}, {"mediumpurple", 147, 112, 219}, {"mediumseagreen", 60, 179, 113},
    {"mediumslateblue", 123, 104, 238}, {"mediumspringgreen", 0, 250, 154}, {"mediumturquoise", 72, 209, 204},
    {"mediumvioletred", 199, 21, 133}, {"midnightblue", 25, 25, 112}, {"mintcream", 245, 255, 250},
    {"mistyrose", 255, 228, 225}, {"moccasin", 255, 228, 181}, {"navajowhite", 255, 222, 173}, {"navy", 0, 0, 128},
    {"oldlace", 253, 245, 230}, {"olive", 128, 128, 0}, {"olivedrab", 107, 142, 35}, {"orange", 255, 165, 0},
    {"orangered", 255, 69, 0}, {"orchid", 218, 112, 214}, {"palegoldenrod", 238, 232, 170},
    {"palegreen", 152, 251, 152}, {"paleturquoise", 175, 238, 238}, {"palevioletred", 219, 112, 147},
    {"papayawhip", 255, 239, 213}, {"peachpuff", 255, 218, 185}, {"peru", 205, 133, 63}, {"pink", 255, 192, 203},
    {"plum", 221, 160, 221}, {"powderblue", 176, 224, 230}, {"purple", 128, 0, 128}, {"red", 255, 0, 0},
    {"rosybrown", 188, 143, 143}, {"royalblue", 65, 105, 225}, {"saddlebrown", 139, 69, 19}, {"salmon", 250, 128, 114},
    {"sandybrown", 244, 164, 96}, {"seagreen", 46, 139, 87}, {"seashell", 255, 245, 238}, {"sienna", 160, 82, 45},
    {"silver", 192, 192, 192}, {"skyblue", 135, 206, 235}, {"slateblue", 106, 90, 205}, {"slategray", 112, 128, 144},
    {"snow", 255, 250, 250}, {"springgreen", 0, 255, 127}, {"steelblue", 70, 130, 180}, {"tan", 210, 180, 140},
    {"teal", 0, 128, 128}, {"thistle", 216, 191, 216}, {"tomato", 255, 99, 71}, {"turquoise", 64, 224, 208},
    {"violet", 238, 130, 238}, {"wheat", 245, 222, 179}, {"white", 255, 255, 255}, {"whitesmoke", 245, 245, 245},
    {"yellow", 255, 255, 0}, {"yellowgreen", 154, 205, 50}, {"lightyellow", 255, 255, 224}};

// The dark colours whose strings name white as their text colour.
const QStringList kDarkNames {"black", "blue", "brown", "crimson", "darkblue", "darkgreen", "darkmagenta", "darkred",
    "darkslateblue", "darkslategray", "indigo", "maroon", "mediumblue", "midnightblue", "navy", "purple",
    "saddlebrown"};

// Doubles to the last bit: QCOMPARE on doubles forgives the difference between 119.99999999999999
// and 120 that the hue keys depend on.
QString exact(double value)
{
    // Seventeen significant digits tell any two different doubles apart, so a difference in the
    // last bit alone makes the texts differ.
    return QString::number(value, 'g', 17);
}

// A table that was only constructed still stands in the numbering of the colour strings; the sort
// here gives the order tests their common starting point.
NamedColorTable openedTable()
{
    NamedColorTable table;
    table.sort(SortOrder::ByName);
    return table;
}

// Reads the names by position, so the list is a snapshot of the present order and has to be taken
// again after another sort.
QStringList names(const NamedColorTable &table)
{
    QStringList list;
    for (int k = 0; k < NamedColorTable::kCount; ++k)
        list << table[k].colorName;
    return list;
}

} // namespace

// QtTest runs the slot ending in _data first and then the slot of the same name once for each row.
// QFETCH finds a column by the variable's name and type, so a column and its QFETCH must change
// together. The tests build their own tables, so no order carries over from one row to the next.
class TestNamedColorTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colorStrings_data();
    void colorStrings();
    void recordFields_data();
    void recordFields();
    void sortOrders_data();
    void sortOrders();
    void nameOrderIgnoresHistory();
    void webSafeCells_data();
    void webSafeCells();
};

// The expected string is six hex digits for the colour, six for the text colour and then the name,
// with no separator. Row 0 joins f0f8ff, 000000 and aliceblue into f0f8ff000000aliceblue.
void TestNamedColorTable::colorStrings_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    for (int n = 0; n < 140; ++n) {
        const Keyword &k = kKeywords[n];
        const QString name = QString::fromLatin1(k.name);
        const QString text = kDarkNames.contains(name) ? QStringLiteral("ffffff") : QStringLiteral("000000");
        // Each channel is padded to two digits, because the fields are told apart by position
        // alone. Unpadded, navy (0, 0, 128) would give 0080 instead of 000080 and shift everything
        // behind it.
        const QString string = QStringLiteral("%1%2%3")
                                   .arg(k.red, 2, 16, QLatin1Char('0'))
                                   .arg(k.green, 2, 16, QLatin1Char('0'))
                                   .arg(k.blue, 2, 16, QLatin1Char('0'))
            + text + name;
        QTest::addRow("%d %s", n, k.name) << n << string << name << QColor(k.red, k.green, k.blue);
    }
    // clang-format off
    QTest::newRow("-1 is no string") << -1 << QString() << QString() << QColor();
    QTest::newRow("140 is no string") << 140 << QString() << QString() << QColor();
    // clang-format on
}

void TestNamedColorTable::colorStrings()
{
    QFETCH(int, index);
    QFETCH(QString, string);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    QCOMPARE(namedColorString(index), string);
    // The two outer rows stop here with only their string checked, since the table must not be
    // indexed with -1 or 140.
    if (index < 0 || index >= 140)
        return;
    // Left unsorted on purpose of the check below: record n is compared with string n. Sorted by
    // name, lightyellow would leave place 139 and the numbers would no longer match.
    const NamedColorTable table;
    const ColorRecord &r = table[index];
    QCOMPARE(r.colorName, name);
    QCOMPARE(QColor(r.red, r.green, r.blue), color);
}

// The expected keys follow two sums. The brightness key is 255 minus the mean of the channels, so
// brighter colours have smaller keys. The hue key is the whole part of the hue times 100000, plus
// the whole part of the saturation times 100, plus the value. Crimson has hue 348, saturation
// 231.8 and value 220: 34800000 + 23100 + 220 = 34823320.
void TestNamedColorTable::recordFields_data()
{
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("saturation");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("brightKey");
    QTest::addColumn<double>("hueKey");
    // With three equal channels the hue and saturation are 0 and the mean is the channel itself,
    // which leaves 255 - v and v as the keys. Dimgray, at 105, gets 150 and 105.
    const auto grey = [](const char *string, const char *name, int v) {
        QTest::newRow(name) << QString::fromLatin1(string) << QString::fromLatin1(name) << QColor(v, v, v) << 0.0 << 0.0
                            << v << 255.0 - v << double(v);
    };
    grey("000000ffffffblack", "black", 0);
    grey("696969000000dimgray", "dimgray", 105);
    grey("808080000000gray", "gray", 128);
    grey("a9a9a9000000darkgray", "darkgray", 169);
    grey("c0c0c0000000silver", "silver", 192);
    grey("d3d3d3000000lightgrey", "lightgrey", 211);
    grey("dcdcdc000000gainsboro", "gainsboro", 220);
    grey("f5f5f5000000whitesmoke", "whitesmoke", 245);
    grey("ffffff000000white", "white", 255);
    // clang-format off
    QTest::newRow("the text colour field is not read") << "000000000000black" << "black" << QColor(0, 0, 0) << 0.0 << 0.0 << 0 << 255.0 << 0.0;
    // The two 755s arise differently: the brightness key takes the channel sum 255 + 250 + 250,
    // the hue key takes saturation 5 times 100 plus value 255.
    QTest::newRow("snow: red largest, green = blue") << "fffafa000000snow" << "snow" << QColor(255, 250, 250) << 0.0 << 5.0 << 255 << (255 - 755 / 3.0) << 755.0;
    QTest::newRow("upper-case digits") << "FFFAFA000000snow" << "snow" << QColor(255, 250, 250) << 0.0 << 5.0 << 255 << (255 - 755 / 3.0) << 755.0;
    QTest::newRow("aqua") << "00ffff000000aqua" << "aqua" << QColor(0, 255, 255) << 180.0 << 255.0 << 255 << 85.0 << 18025755.0;
    QTest::newRow("cyan") << "00ffff000000cyan" << "cyan" << QColor(0, 255, 255) << 180.0 << 255.0 << 255 << 85.0 << 18025755.0;
    QTest::newRow("fuchsia") << "ff00ff000000fuchsia" << "fuchsia" << QColor(255, 0, 255) << 300.0 << 255.0 << 255 << 85.0 << 30025755.0;
    QTest::newRow("magenta") << "ff00ff000000magenta" << "magenta" << QColor(255, 0, 255) << 300.0 << 255.0 << 255 << 85.0 << 30025755.0;
    // The hue falls a hair short of 120, so its whole part is 119 and the key is 11900000 + 19200
    // + 139 = 11919339. A hue rounded to 120 would raise the key by 100000 and move the colour
    // past honeydew in the hue order.
    QTest::newRow("forestgreen just below 120") << "228b22000000forestgreen" << "forestgreen" << QColor(34, 139, 34) << 119.99999999999999 << 105 * 255 / 139.0 << 139 << (255 - 207 / 3.0) << 11919339.0;
    QTest::newRow("limegreen just below 120") << "32cd32000000limegreen" << "limegreen" << QColor(50, 205, 50) << 119.99999999999997 << 155 * 255 / 205.0 << 205 << (255 - 305 / 3.0) << 11919405.0;
    QTest::newRow("green exactly 120") << "008000000000green" << "green" << QColor(0, 128, 0) << 120.0 << 255.0 << 128 << (255 - 128 / 3.0) << 12025628.0;
    QTest::newRow("lime exactly 120") << "00ff00000000lime" << "lime" << QColor(0, 255, 0) << 120.0 << 255.0 << 255 << 170.0 << 12025755.0;
    // Both ways of working out the hue meet here: from red it is 60 * (255 - 0) / 255 = 60, from
    // green 60 * (2 - 1) = 60.
    QTest::newRow("yellow: red and green share the maximum") << "ffff00000000yellow" << "yellow" << QColor(255, 255, 0) << 60.0 << 255.0 << 255 << 85.0 << 6025755.0;
    // From red the hue is 60 * (20 - 60) / 200 = -12, and adding 360 gives 348. The wrap is what
    // puts crimson near the end of the hue order.
    QTest::newRow("crimson: negative hue wraps") << "dc143c000000crimson" << "crimson" << QColor(220, 20, 60) << 348.0 << 200 * 255 / 220.0 << 220 << 155.0 << 34823320.0;
    // clang-format on
}

void TestNamedColorTable::recordFields()
{
    QFETCH(QString, string);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    QFETCH(double, hue);
    QFETCH(double, saturation);
    QFETCH(int, value);
    QFETCH(double, brightKey);
    QFETCH(double, hueKey);
    const ColorRecord r = parseColorString(string);
    QCOMPARE(r.colorName, name);
    QCOMPARE(QColor(r.red, r.green, r.blue), color);
    // The mean has no column of its own. It is worked out from the record's channels, which the
    // line above has already checked against the row.
    QCOMPARE(exact(r.average), exact((r.red + r.green + r.blue) / 3.0));
    QCOMPARE(exact(r.hue), exact(hue));
    QCOMPARE(exact(r.saturation), exact(saturation));
    QCOMPARE(r.value, value);
    QCOMPARE(exact(r.brightKey), exact(brightKey));
    QCOMPARE(exact(r.hueKey), exact(hueKey));
}

void TestNamedColorTable::sortOrders_data()
{
    // The orders chosen after opening (which sorts by name), the names the table then begins and
    // ends with, and runs of names that stand together in that order.
    QTest::addColumn<QList<SortOrder>>("orders");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("tail");
    QTest::addColumn<QList<QStringList>>("runs");
    // clang-format off
    QTest::newRow("name, on opening") << QList<SortOrder> {} << QStringList {"aliceblue", "antiquewhite", "aqua", "aquamarine"} << QStringList {"wheat", "white", "whitesmoke", "yellow", "yellowgreen"} << QList<QStringList> {{"lightsteelblue", "lightyellow", "lime"}};
    // Keys rise, so white (0) leads and black (255) ends. Mintcream, azure and ivory share the sum
    // 750 and so tie at 5. They do not stand in their earlier name order, so the sort is not a
    // stable one, and another sorting algorithm could break this row.
    QTest::newRow("brightness right after opening") << QList<SortOrder> {SortOrder::ByBrightness} << QStringList {"white", "snow", "ghostwhite", "mintcream", "azure", "ivory", "floralwhite", "aliceblue"} << QStringList {"navy", "green", "maroon", "darkgreen", "black"} << QList<QStringList> {{"fuchsia", "cyan", "aqua", "magenta", "yellow"}, {"lightyellow", "lightcyan"}};
    // The same five colours tie at 85 as in the row above, yet they stand differently because the
    // sort began from the hue order.
    QTest::newRow("brightness after hue: ties keep the hue order's leftovers") << QList<SortOrder> {SortOrder::ByHue, SortOrder::ByBrightness} << QStringList {"white"} << QStringList {"black"} << QList<QStringList> {{"aqua", "yellow", "cyan", "fuchsia", "magenta"}, {"lightcyan", "lightyellow"}};
    // Greys lead because their key is the value alone, from 0 for black to 255 for white, with
    // snow next at 755. Forestgreen and limegreen come before honeydew because their hues are cut
    // to 119.
    QTest::newRow("hue") << QList<SortOrder> {SortOrder::ByHue} << QStringList {"black", "dimgray", "gray", "darkgray", "silver", "lightgrey", "gainsboro", "whitesmoke", "white", "snow", "rosybrown", "lightcoral"} << QStringList {"lavenderblush", "palevioletred", "crimson", "pink", "lightpink"} << QList<QStringList> {{"chartreuse", "forestgreen", "limegreen", "honeydew"}};
    // clang-format on
}

void TestNamedColorTable::sortOrders()
{
    QFETCH(QList<SortOrder>, orders);
    QFETCH(QStringList, head);
    QFETCH(QStringList, tail);
    QFETCH(QList<QStringList>, runs);
    NamedColorTable table = openedTable();
    // All orders are applied to the same table in turn: the last one decides the keys, the earlier
    // ones can still decide how ties fall.
    for (SortOrder order : orders)
        table.sort(order);
    const QStringList list = names(table);
    QCOMPARE(list.mid(0, head.size()), head);
    QCOMPARE(list.mid(list.size() - tail.size()), tail);
    for (const QStringList &run : runs) {
        // A missing name gives -1, and the slice taken then cannot begin with that name, so the
        // comparison still fails. A run needs at least one name, as first() requires it.
        const qsizetype at = list.indexOf(run.first());
        QCOMPARE(list.mid(at, run.size()), run);
    }
    // With no further orders the table is as openedTable left it, sorted by name.
    const SortOrder order = orders.isEmpty() ? SortOrder::ByName : orders.last();
    QCOMPARE(table.order(), order);
    for (int k = 0; k < NamedColorTable::kCount; ++k) {
        const ColorRecord &r = table[k];
        // Each record carries the key of the order last chosen: the name as text, or a double for
        // the two numeric orders.
        if (order == SortOrder::ByName)
            QCOMPARE(std::get<QString>(r.key), r.colorName);
        else
            QCOMPARE(std::get<double>(r.key), order == SortOrder::ByBrightness ? r.brightKey : r.hueKey);
    }
}

// The names are all different, so sorting by name has no ties and only one possible result,
// whatever order the rows were in before.
void TestNamedColorTable::nameOrderIgnoresHistory()
{
    const QStringList opened = names(openedTable());
    QStringList byCode = opened;
    // QString's less-than compares character codes and not the rules of a locale, so the expected
    // order is the same on every machine.
    std::sort(byCode.begin(), byCode.end());
    QCOMPARE(opened, byCode);
    NamedColorTable table = openedTable();
    table.sort(SortOrder::ByHue);
    table.sort(SortOrder::ByBrightness);
    table.sort(SortOrder::ByName);
    QCOMPARE(names(table), opened);
}

// A cell number is 36 * red + 6 * green + blue, each counted from 0 to 5 in steps of 51. Cell 171
// is 4 * 36 + 4 * 6 + 3, which gives 204, 204, 153 and the text #CCCC99.
void TestNamedColorTable::webSafeCells_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // clang-format off
    QTest::newRow("first") << 0 << "#000000" << QColor(0, 0, 0);
    QTest::newRow("blue steps first") << 1 << "#000033" << QColor(0, 0, 51);
    QTest::newRow("blue 153") << 3 << "#000099" << QColor(0, 0, 153);
    QTest::newRow("end of the first row") << 5 << "#0000FF" << QColor(0, 0, 255);
    QTest::newRow("green steps every six") << 6 << "#003300" << QColor(0, 51, 0);
    QTest::newRow("red steps every 36") << 36 << "#330000" << QColor(51, 0, 0);
    QTest::newRow("#333366") << 44 << "#333366" << QColor(51, 51, 102);
    QTest::newRow("#333399") << 45 << "#333399" << QColor(51, 51, 153);
    QTest::newRow("two-digit hex") << 171 << "#CCCC99" << QColor(204, 204, 153);
    QTest::newRow("last") << 215 << "#FFFFFF" << QColor(255, 255, 255);
    // clang-format on
}

// Goes from the number to the text and to the colour, and then from the text back to the colour,
// so the three functions have to agree on each cell.
void TestNamedColorTable::webSafeCells()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(webSafeCellText(index), text);
    QCOMPARE(webSafeColor(index), color);
    QCOMPARE(colorOfCellText(text), color);
}

// No application object is created, so a test added here cannot count on one being there.
QTEST_APPLESS_MAIN(TestNamedColorTable)
#include "tst_colortable.moc"
