// SPDX-License-Identifier: MIT
// The bar drag's value and the step arrows.
#include "mixer/editing.h"

#include <QTest>

using namespace tintavo;

// The functions under test give texts, so the comparisons cover the exact characters, decimals
// included. ladderCloses() chains the two step functions, feeding each result back in as the next
// caption.
class TestEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void barValue_data();
    void barValue();
    void steps_data();
    void steps();
    void ladderCloses();
};

// clang-format off
void TestEditing::barValue_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("left of the bar is 0") << -40.0 << "0";
    QTest::newRow("the left edge") << 0.0 << "0";
    QTest::newRow("half a pixel") << 58.5 << "58.5";
    // 176 / 1.5 is 117.33333 and so on, given here with four decimals, while a value such as 58.5
    // gets no trailing zeros.
    QTest::newRow("a scaled display's fraction") << (176.0 / 1.5) << "117.3333";
    QTest::newRow("the right end") << 255.0 << "255";
    QTest::newRow("far beyond the right end") << 5000.0 << "255";
    QTest::newRow("just inside the right end") << 254.99 << "254.99";
}
// clang-format on

void TestEditing::barValue()
{
    QFETCH(double, offset);
    QFETCH(QString, text);
    QCOMPARE(barValueText(offset), text);
}

// clang-format off
void TestEditing::steps_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::newRow("239") << "239" << "255" << "223";
    QTest::newRow("240") << "240" << "255" << "224";
    QTest::newRow("250") << "250" << "255" << "234";
    // A step is 16, but 255 goes down to 240 and not to 239, which puts the value back on a
    // multiple of 16.
    QTest::newRow("255 steps down to 240") << "255" << "255" << "240";
    QTest::newRow("254") << "254" << "255" << "238";
    QTest::newRow("16") << "16" << "32" << "0";
    // 15 - 16 would be -1, so the step stops at 0.
    QTest::newRow("15") << "15" << "31" << "0";
    QTest::newRow("0") << "0" << "16" << "0";
    QTest::newRow("100") << "100" << "116" << "84";
    QTest::newRow("a dragged fraction keeps its fraction") << "58.5" << "74.5" << "42.5";
}
// clang-format on

void TestEditing::steps()
{
    QFETCH(QString, caption);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QCOMPARE(stepUpText(caption), up);
    QCOMPARE(stepDownText(caption), down);
}

void TestEditing::ladderCloses()
{
    // Up from 250 then down gives 240, not 250; any walk from the ladder stays on it or at 255.
    QCOMPARE(stepDownText(stepUpText(QStringLiteral("250"))), QStringLiteral("240"));
    QString v = QStringLiteral("0");
    for (int i = 0; i < 40; ++i) {
        // i * 7 is divisible by 3 just when i is, so the pattern is one step down and two up. The
        // walk gives 0, 16, 32, 16, 32, 48 and so climbs by 16 every three turns.
        v = (i * 7) % 3 == 0 ? stepDownText(v) : stepUpText(v);
        const int n = v.toInt();
        QVERIFY2(n == 255 || n % 16 == 0, qPrintable(v));
    }
}

QTEST_APPLESS_MAIN(TestEditing)
#include "tst_editing.moc"
