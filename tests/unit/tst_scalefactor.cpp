// SPDX-License-Identifier: MIT
// Which QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and QT_FONT_DPI texts the program passes on to
// the toolkit.
#include "core/scalefactor.h"

#include <QTest>

using namespace tintavo;

// Feeds texts to the three checks of core/scalefactor.h and compares which they accept. The scale
// factor check hands back the number it read, while the font DPI and screen factor checks answer
// only yes or no. Each slot without _data runs once per row of its partner's table, and no state
// passes between rows. The class is declared in a source file, so its meta-object code comes in
// through the .moc include at the end.
class TestScaleFactor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void usable_data();
    void usable();
    void usableFontDpi_data();
    void usableFontDpi();
    void usableScreenFactors_data();
    void usableScreenFactors();
};

// The accepted range is 0.25 to 8 with both ends included: 0.25 and 8 pass, 0.2 and 8.01 do not.
// The whole text must be a number apart from blanks around it, so 1.5x is refused although it
// starts with one.
void TestScaleFactor::usable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor"); // 0 where the text is refused
    // clang-format off
    QTest::newRow("one and a half") << "1.5" << 1.5;
    QTest::newRow("whole number") << "2" << 2.0;
    QTest::newRow("blanks around") << " 1.25 " << 1.25;
    QTest::newRow("exponent") << "1e0" << 1.0;
    QTest::newRow("the smallest") << "0.25" << 0.25;
    QTest::newRow("the largest") << "8" << 8.0;
    QTest::newRow("zero: no window at all") << "0" << 0.0;
    QTest::newRow("negative: a window at a nonsense place") << "-1" << 0.0;
    QTest::newRow("a billion: no window at all") << "1e9" << 0.0;
    QTest::newRow("just above the largest") << "8.01" << 0.0;
    QTest::newRow("a speck") << "0.2" << 0.0;
    QTest::newRow("tiny but positive") << "1e-9" << 0.0;
    QTest::newRow("text") << "abc" << 0.0;
    QTest::newRow("number with text after") << "1.5x" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("beyond a double") << "1e400" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // clang-format on
}

void TestScaleFactor::usable()
{
    QFETCH(QString, text);
    QFETCH(double, factor);
    // A refused text gives an empty optional, which value_or() turns into the 0 of the table;
    // accepted factors start at 0.25, so 0 is free for that.
    QCOMPARE(usableScaleFactor(text).value_or(0.0), factor);
}

// Taken against the usual 96, the limits are those of the scale factor: 24 / 96 is 0.25 and 768 /
// 96 is 8. Only whole numbers count, so 96.5 is refused though it lies in the range.
void TestScaleFactor::usableFontDpi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    // clang-format off
    QTest::newRow("the usual 96") << "96" << true;
    QTest::newRow("a scale of 1.5") << "144" << true;
    QTest::newRow("blanks around") << " 120 " << true;
    // 0x60 is 96, so the prefix decides the base.
    QTest::newRow("hexadecimal, as the toolkit reads it") << "0x60" << true;
    QTest::newRow("the smallest") << "24" << true;
    QTest::newRow("the largest") << "768" << true;
    QTest::newRow("a window of 32767 pixels") << "100000" << false;
    QTest::newRow("just above the largest") << "769" << false;
    QTest::newRow("just below the smallest") << "23" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-96" << false;
    QTest::newRow("a fraction") << "96.5" << false;
    QTest::newRow("text") << "abc" << false;
    QTest::newRow("beyond an int") << "99999999999999999999" << false;
    // clang-format on
}

void TestScaleFactor::usableFontDpi()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    // The namespace has to be spelled out: inside the class the plain name finds this slot, which
    // takes no argument, and the call would not compile.
    QCOMPARE(tintavo::usableFontDpi(text), usable);
}

// Entries are separated by semicolons and may carry a screen name before an equals sign. One bad
// entry refuses the whole text, as 1;1000 shows, while an entry with nothing in it does no harm.
void TestScaleFactor::usableScreenFactors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("usable");
    // clang-format off
    QTest::newRow("one screen") << "1.5" << true;
    QTest::newRow("two screens in order") << "1.5;2" << true;
    QTest::newRow("two screens by name") << "DP-1=2;HDMI-1=1" << true;
    QTest::newRow("an empty entry is passed over") << "2;" << true;
    QTest::newRow("a window of 32767 pixels") << "1000" << false;
    QTest::newRow("one good and one absurd") << "1;1000" << false;
    QTest::newRow("absurd by name") << "DP-1=0" << false;
    QTest::newRow("a name without a factor") << "DP-1=" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("text") << "big" << false;
    // clang-format on
}

void TestScaleFactor::usableScreenFactors()
{
    QFETCH(QString, text);
    QFETCH(bool, usable);
    QCOMPARE(usableScreenScaleFactors(text), usable);
}

QTEST_APPLESS_MAIN(TestScaleFactor)
#include "tst_scalefactor.moc"
