// SPDX-License-Identifier: MIT
// The contrast figures of the preview's tooltips against published reference pairs, the shades
// that read on a background, and the chart cells' black or white.
#include "core/contrast.h"
#include "core/namedcolortable.h"

#include <QTest>

using namespace tintavo;

// Checks the contrast ratio and its printed figure, the shade readableOn picks for a background,
// and the choice of black or white text. The first three tests run over rows from their _data
// functions, while the last walks through the named and the web-safe colours. contrastRatio has
// its own reference values in figures(), and the other tests then use it as their measure, so when
// several fail together, look at figures() first.
class TestContrast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void figures_data();
    void figures();
    void readableShades_data();
    void readableShades();
    void blackOrWhite_data();
    void blackOrWhite();
    void everyChartCellReads();
};

void TestContrast::figures_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QString>("figure");
    const QColor white(255, 255, 255);
    // clang-format off
    QTest::newRow("black on white") << QColor(0, 0, 0) << white << 21.0 << "21.00:1 AAA";
    QTest::newRow("white on black, the same") << white << QColor(0, 0, 0) << 21.0 << "21.00:1 AAA";
    // The grade needs 4.5, and 4.478 stays below it, so the figure ends after the ratio.
    QTest::newRow("#777777 on white just misses AA") << QColor(0x77, 0x77, 0x77) << white << 4.478 << "4.48:1";
    QTest::newRow("#767676 on white reaches AA") << QColor(0x76, 0x76, 0x76) << white << 4.542 << "4.54:1 AA";
    QTest::newRow("blue on white") << QColor(0, 0, 255) << white << 8.592 << "8.59:1 AAA";
    // The ratio 3.998 is rounded to two decimals for the figure, hence 4.00.
    QTest::newRow("red on white") << QColor(255, 0, 0) << white << 3.998 << "4.00:1";
    QTest::newRow("green on white") << QColor(0, 128, 0) << white << 5.137 << "5.14:1 AA";
    QTest::newRow("white on white") << white << white << 1.0 << "1.00:1";
    // clang-format on
}

void TestContrast::figures()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, ratio);
    QFETCH(QString, figure);
    // The table gives ratios to three decimals, so a difference below 0.001 is only its rounding.
    QVERIFY2(std::abs(contrastRatio(text, background) - ratio) < 0.001,
        qPrintable(QString::number(contrastRatio(text, background), 'f', 4)));
    QCOMPARE(contrastFigure(text, background), figure);
}

void TestContrast::readableShades_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("kept");
    const QColor darkWindow(0x35, 0x35, 0x35);
    const QColor lightWindow(0xef, 0xef, 0xef);
    // clang-format off
    QTest::newRow("dark grey on a light window is kept") << QColor(0x40, 0x40, 0x40) << lightWindow << true;
    QTest::newRow("dark blue on a light window is kept") << QColor(0, 0, 192) << lightWindow << true;
    QTest::newRow("dark grey on a dark window is lightened") << QColor(0x40, 0x40, 0x40) << darkWindow << false;
    QTest::newRow("dark blue on a dark window is lightened") << QColor(0, 0, 192) << darkWindow << false;
    QTest::newRow("dark green on a dark window is lightened") << QColor(0, 64, 0) << darkWindow << false;
    QTest::newRow("black on black becomes light") << QColor(0, 0, 0) << QColor(0, 0, 0) << false;
    QTest::newRow("light grey on white is darkened") << QColor(0xc0, 0xc0, 0xc0) << QColor(255, 255, 255) << false;
    // White on this grey gives 4.478, short of 4.5, so lightening cannot succeed. Black gives 21 /
    // 4.478, about 4.69, so the blue has to be darkened.
    QTest::newRow("blue on mid grey, where white would not reach") << QColor(0, 0, 255) << QColor(0x77, 0x77, 0x77) << false;
    // clang-format on
}

void TestContrast::readableShades()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, background);
    QFETCH(bool, kept);
    const QColor shade = readableOn(colour, background);
    const double ratio = contrastRatio(shade, background);
    QVERIFY2(ratio >= 4.5, qPrintable(shade.name() + QStringLiteral(": ") + QString::number(ratio)));
    if (kept) {
        // A colour that already reads must come back exactly as it was, not merely close.
        QCOMPARE(shade, colour);
        return;
    }
    // Moved no further than it takes, and still of its own hue.
    QVERIFY2(ratio < 4.8, qPrintable(shade.name() + QStringLiteral(": ") + QString::number(ratio)));
    // hue() is -1 for a grey. Two real hues may differ by 2 degrees, since channels are whole
    // numbers; otherwise both must be -1, so a grey may not gain a tint nor a colour lose its own.
    if (colour.hue() >= 0 && shade.hue() >= 0)
        QVERIFY2(std::abs(shade.hue() - colour.hue()) <= 2, qPrintable(shade.name()));
    else
        QCOMPARE(shade.hue(), colour.hue());
}

void TestContrast::blackOrWhite_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // clang-format off
    QTest::newRow("lime, where an average of 85 chose white") << QColor(0, 255, 0) << QColor(Qt::black);
    QTest::newRow("red, where an average of 85 chose white") << QColor(255, 0, 0) << QColor(Qt::black);
    QTest::newRow("web-safe #00CC00") << QColor(0, 0xcc, 0) << QColor(Qt::black);
    // The average is again (51 + 0 + 204) / 3 = 85, but blue weighs little, so white wins with
    // about 10.4 against 2.
    QTest::newRow("web-safe #3300CC, where an average of 85 chose black") << QColor(0x33, 0, 0xcc) << QColor(Qt::white);
    QTest::newRow("blue") << QColor(0, 0, 255) << QColor(Qt::white);
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(Qt::white);
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(Qt::black);
    // White gives 4.54 and black 4.62. One step darker, in the next row, white leads with 4.61
    // against 4.56.
    QTest::newRow("#767676, just above the even point") << QColor(0x76, 0x76, 0x76) << QColor(Qt::black);
    QTest::newRow("#757575, just below it") << QColor(0x75, 0x75, 0x75) << QColor(Qt::white);
    // clang-format on
}

void TestContrast::blackOrWhite()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QCOMPARE(blackOrWhiteOn(background), text);
}

void TestContrast::everyChartCellReads()
{
    QList<QColor> cells;
    NamedColorTable table;
    for (int k = 0; k < NamedColorTable::kCount; ++k)
        cells << QColor(table[k].red, table[k].green, table[k].blue);
    for (int k = 0; k < kWebSafeCount; ++k)
        cells << webSafeColor(k);
    // Starts at the highest possible ratio, so that any cell can lower it.
    double lowest = 21;
    for (const QColor &cell : std::as_const(cells))
        lowest = std::min(lowest, contrastRatio(blackOrWhiteOn(cell), cell));
    // A cell's ratios against black and against white multiply to 21, so the better of the two is
    // at least the square root of 21, about 4.583. A lower value means that the worse one was
    // chosen somewhere.
    QVERIFY2(lowest >= 4.58, qPrintable(QString::number(lowest)));
}

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
