// Which QT_SCALE_FACTOR texts the program passes on to the toolkit.
#include "app/scalefactor.h"

#include <QTest>

using namespace tintavo;

class TestScaleFactor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void usable_data();
    void usable();
};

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
    QCOMPARE(usableScaleFactor(text).value_or(0.0), factor);
}

QTEST_APPLESS_MAIN(TestScaleFactor)
#include "tst_scalefactor.moc"
