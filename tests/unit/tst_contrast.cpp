// The contrast figures of the preview's tooltips against published reference pairs.
#include "preview/contrast.h"

#include <QTest>

using namespace tintavo;

class TestContrast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void figures_data();
    void figures();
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
    QTest::newRow("#777777 on white just misses AA") << QColor(0x77, 0x77, 0x77) << white << 4.478 << "4.48:1";
    QTest::newRow("#767676 on white reaches AA") << QColor(0x76, 0x76, 0x76) << white << 4.542 << "4.54:1 AA";
    QTest::newRow("blue on white") << QColor(0, 0, 255) << white << 8.592 << "8.59:1 AAA";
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
    QVERIFY2(std::abs(contrastRatio(text, background) - ratio) < 0.001,
        qPrintable(QString::number(contrastRatio(text, background), 'f', 4)));
    QCOMPARE(contrastFigure(text, background), figure);
}

QTEST_APPLESS_MAIN(TestContrast)
#include "tst_contrast.moc"
