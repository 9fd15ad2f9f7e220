// SPDX-License-Identifier: MIT
// The history of adopted and copied colours: its order, its folding of repeats, its length, and
// the text it is stored as.
#include "core/colorhistory.h"

#include <QTest>

using namespace tintavo;

// Checks ColorHistory both as a list that grows by remember() and as text read by fromStoredText()
// and written by storedText(). The two table tests take colours as names and turn them into QColor
// for comparing; the capacity test builds its colours from a counter. In the list and in the text
// alike, the newest colour comes first.
class TestColorHistory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void remembering_data();
    void remembering();
    void keepsTheNewestAtCapacity();
    void storedText_data();
    void storedText();
};

namespace {

// QColor's equality takes in alpha, and names of the form #rrggbb give opaque colours, so a
// history that kept a translucent colour would not match.
QList<QColor> colors(const QStringList &names)
{
    QList<QColor> list;
    for (const QString &name : names)
        list.append(QColor(name));
    return list;
}

} // namespace

void TestColorHistory::remembering_data()
{
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("changes");
    // clang-format off
    QTest::newRow("newest first") << QStringList {"#000001", "#000002", "#000003"} << QStringList {"#000003", "#000002", "#000001"} << 3;
    // Moving a colour counts as a change, hence 3 and not 2.
    QTest::newRow("a repeat moves to the front") << QStringList {"#000001", "#000002", "#000001"} << QStringList {"#000001", "#000002"} << 3;
    QTest::newRow("the same colour twice changes nothing") << QStringList {"#3a6ea5", "#3a6ea5"} << QStringList {"#3a6ea5"} << 1;
    // Eight digits are read as #AARRGGBB, so the first name is the second colour at alpha 0x80.
    QTest::newRow("alpha is not part of the colour") << QStringList {"#803a6ea5", "#3a6ea5"} << QStringList {"#3a6ea5"} << 1;
    // clang-format on
}

void TestColorHistory::remembering()
{
    QFETCH(QStringList, remembered);
    QFETCH(QStringList, history);
    QFETCH(int, changes);
    ColorHistory h;
    int changed = 0;
    // The results of remember() are summed, so `changes` counts the calls that altered the
    // history.
    for (const QString &name : remembered)
        changed += h.remember(QColor::fromString(name));
    QCOMPARE(h.colors(), colors(history));
    QCOMPARE(changed, changes);
}

void TestColorHistory::keepsTheNewestAtCapacity()
{
    ColorHistory h;
    // The red level tells the colours apart, and kCapacity + 9 must not pass 255 or QColor becomes
    // invalid. Levels 0 to 9 are the ten pushed out, which leaves 10 as the oldest.
    for (int i = 0; i < ColorHistory::kCapacity + 10; ++i)
        h.remember(QColor(i, 0, 0));
    QCOMPARE(h.colors().size(), ColorHistory::kCapacity);
    QCOMPARE(h.colors().first(), QColor(ColorHistory::kCapacity + 9, 0, 0));
    QCOMPARE(h.colors().last(), QColor(10, 0, 0));
    // A repeat of the oldest at capacity moves it rather than dropping another.
    h.remember(QColor(10, 0, 0));
    // A drop on top of the move would leave the list one short.
    QCOMPARE(h.colors().size(), ColorHistory::kCapacity);
    QCOMPARE(h.colors().last(), QColor(11, 0, 0));
}

void TestColorHistory::storedText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("storedAgain");
    // clang-format off
    QTest::newRow("two colours") << "3A6EA5 FFFFFF" << QStringList {"#3a6ea5", "#ffffff"} << "3A6EA5 FFFFFF";
    QTest::newRow("lower case and extra spaces") << "  3a6ea5   000000 " << QStringList {"#3a6ea5", "#000000"} << "3A6EA5 000000";
    QTest::newRow("empty") << "" << QStringList {} << "";
    // "0x1234" and "+12345" have six characters, and a plain number parser would accept them as
    // hexadecimal; each character has to be a hex digit.
    QTest::newRow("words that are no code are passed over") << "3A6EA5 blue 12345 1234567 0x1234 +12345 GGGGGG 000080" << QStringList {"#3a6ea5", "#000080"} << "3A6EA5 000080";
    // The first of the two equal words is the newer one, so the last word is what goes.
    QTest::newRow("a repeat keeps its newer place") << "000001 000002 000001" << QStringList {"#000001", "#000002"} << "000001 000002";
    // clang-format on
}

void TestColorHistory::storedText()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, history);
    QFETCH(QString, storedAgain);
    const ColorHistory h = ColorHistory::fromStoredText(stored);
    QCOMPARE(h.colors(), colors(history));
    QCOMPARE(h.storedText(), storedAgain);
}

QTEST_APPLESS_MAIN(TestColorHistory)
#include "tst_colorhistory.moc"
