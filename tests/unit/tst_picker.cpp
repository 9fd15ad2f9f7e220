// The picker's dark test and its six-digit sample text.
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

QTEST_APPLESS_MAIN(TestPicker)
#include "tst_picker.moc"
