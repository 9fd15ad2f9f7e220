// The picker's dark test, its six-digit sample text, and the loupe's place, block and trail.
#include "mixer/loupe.h"
#include "mixer/picker.h"

#include <QTest>

using namespace tintavo;

class TestPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dark_data();
    void dark();
    void sampleText_data();
    void sampleText();
    void loupePlacement_data();
    void loupePlacement();
    void loupeBlock_data();
    void loupeBlock();
    void loupeTrail_data();
    void loupeTrail();
};

void TestPicker::dark_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("dark");
    QTest::newRow("black") << 0 << 0 << 0 << true;
    QTest::newRow("63 grey is the last dark one") << 63 << 63 << 63 << true;
    QTest::newRow("red at 64") << 64 << 0 << 0 << false;
    QTest::newRow("green at 64") << 0 << 64 << 0 << false;
    QTest::newRow("blue at 64") << 0 << 0 << 64 << false;
    QTest::newRow("blue at 100") << 0 << 0 << 100 << false;
    QTest::newRow("white") << 255 << 255 << 255 << false;
}

void TestPicker::dark()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(bool, dark);
    QCOMPARE(isDarkSample(packedColor(r, g, b)), dark);
}

void TestPicker::sampleText_data()
{
    QTest::addColumn<int>("packed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::newRow("pure red reads blue first") << 255 << "0000FF" << 255 << 0 << 0;
    QTest::newRow("black") << 0 << "000000" << 0 << 0 << 0;
    QTest::newRow("169,91,156") << packedColor(169, 91, 156) << "9C5BA9" << 169 << 91 << 156;
    QTest::newRow("white") << 16777215 << "FFFFFF" << 255 << 255 << 255;
}

void TestPicker::sampleText()
{
    QFETCH(int, packed);
    QFETCH(QString, text);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QCOMPARE(tintavo::sampleText(packed), text);
    QCOMPARE(channelsFromSampleText(text), (Channels {r, g, b}));
}

void TestPicker::loupePlacement_data()
{
    // A 122 x 138 loupe on a 1280 x 1024 screen, 24 pixels from the hot spot.
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("below right in the open") << QPoint(300, 300) << QPoint(324, 324);
    QTest::newRow("flips left at the right edge") << QPoint(1200, 300) << QPoint(1200 - 24 - 122, 324);
    QTest::newRow("flips up at the bottom edge") << QPoint(300, 1000) << QPoint(324, 1000 - 24 - 138);
    QTest::newRow("flips both in the bottom right corner") << QPoint(1279, 1023) << QPoint(1279 - 146, 1023 - 162);
}

void TestPicker::loupePlacement()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(QPoint, topLeft);
    const QRect screen(0, 0, 1280, 1024);
    const QRect placed = tintavo::loupePlacement(hotSpot, QSize(122, 138), screen, 24);
    QCOMPARE(placed.topLeft(), topLeft);
    QVERIFY(!placed.contains(hotSpot));
    QVERIFY(screen.contains(placed));
}

void TestPicker::loupeBlock_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("centre");
    QTest::newRow("in the open the sample is the middle")
        << QPoint(300, 300) << QRect(293, 293, 15, 15) << QPoint(7, 7);
    QTest::newRow("the top left corner") << QPoint(0, 0) << QRect(0, 0, 15, 15) << QPoint(0, 0);
    QTest::newRow("the bottom right corner") << QPoint(1279, 1023) << QRect(1265, 1009, 15, 15) << QPoint(14, 14);
}

void TestPicker::loupeBlock()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(QRect, rect);
    QFETCH(QPoint, centre);
    const LoupeBlock block = tintavo::loupeBlock(hotSpot, QRect(0, 0, 1280, 1024));
    QCOMPARE(block.rect, rect);
    QCOMPARE(block.centre, centre);
    QCOMPARE(block.rect.topLeft() + block.centre, hotSpot);
}

void TestPicker::loupeTrail_data()
{
    // The loupe left 100, 100 (122 x 138) at 1000 ms and 400, 100 at 1030 ms; a 15 x 15 block is read.
    QTest::addColumn<QPoint>("block");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("wait");
    // clang-format off
    QTest::newRow("inside the first place 10 ms after the second left") << QPoint(150, 150) << 1040 << 10;
    QTest::newRow("overlapping its bottom right corner") << QPoint(215, 230) << 1040 << 10;
    QTest::newRow("just beside it") << QPoint(222, 150) << 1040 << 0;
    QTest::newRow("inside the second place") << QPoint(450, 150) << 1040 << 40;
    QTest::newRow("the first place once its program has had the time to draw") << QPoint(150, 150) << 1050 << 0;
    // clang-format on
}

void TestPicker::loupeTrail()
{
    QFETCH(QPoint, block);
    QFETCH(int, now);
    QFETCH(int, wait);
    LoupeTrail trail;
    trail.left(QRect(100, 100, 122, 138), 1000);
    trail.left(QRect(400, 100, 122, 138), 1030);
    QCOMPARE(trail.waitBeforeReading(QRect(block, QSize(15, 15)), now), qint64(wait));
}

QTEST_APPLESS_MAIN(TestPicker)
#include "tst_picker.moc"
