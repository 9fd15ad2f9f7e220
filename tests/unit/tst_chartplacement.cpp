// Where the chart opens: beside the mixer where the screen has room, near centred on it where not,
// always on the screen as far as it fits.
#include "chart/chartplacement.h"

#include <QTest>

using namespace tintavo;

class TestChartPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
};

void TestChartPlacement::placement_data()
{
    // Outer rectangles in pixels. The chart is 531 x 425 outside unless the row says otherwise;
    // the mixer 265 x 143.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("mixer");
    QTest::addColumn<QSize>("chart");
    QTest::addColumn<QRect>("placed");
    const QSize chart(531, 425);
    const QRect wide(0, 0, 1280, 1024);
    const QRect small(0, 0, 800, 600);
    // clang-format off
    QTest::newRow("first run, mixer top right: left of it, at the top") << wide << QRect(1015, 0, 265, 143) << chart << QRect(484, 0, 531, 425);
    QTest::newRow("mixer top left: right of it") << wide << QRect(0, 0, 265, 143) << chart << QRect(265, 0, 531, 425);
    QTest::newRow("room on both sides, more on the left") << QRect(0, 0, 1920, 1080) << QRect(1000, 400, 265, 143) << chart << QRect(469, 259, 531, 425);
    QTest::newRow("room on both sides, more on the right") << QRect(0, 0, 1920, 1080) << QRect(800, 400, 265, 143) << chart << QRect(1065, 259, 531, 425);
    QTest::newRow("as much room on either side: right") << QRect(0, 0, 1920, 1080) << QRect(827, 400, 266, 143) << chart << QRect(1093, 259, 531, 425);
    QTest::newRow("exactly the chart's width on the left") << small << QRect(531, 100, 265, 143) << chart << QRect(0, 0, 531, 425);
    QTest::newRow("one pixel short on either side: centred") << QRect(0, 0, 1326, 600) << QRect(530, 200, 266, 143) << chart << QRect(398, 59, 531, 425);
    QTest::newRow("no room, mixer low right: centred as far as the screen allows") << small << QRect(500, 457, 265, 143) << chart << QRect(269, 175, 531, 425);
    QTest::newRow("mixer partly off the left edge: right of it") << small << QRect(-100, 0, 265, 143) << chart << QRect(165, 0, 531, 425);
    QTest::newRow("no room, mixer partly off the left edge: from the screen's left") << QRect(0, 0, 600, 600) << QRect(-100, 0, 265, 143) << chart << QRect(0, 0, 531, 425);
    QTest::newRow("mixer at the bottom: kept on the screen") << wide << QRect(0, 900, 265, 124) << chart << QRect(265, 599, 531, 425);
    QTest::newRow("screen lower than the chart: from its top") << QRect(0, 0, 1280, 400) << QRect(1015, 200, 265, 143) << chart << QRect(484, 0, 531, 425);
    QTest::newRow("screen narrower than the chart: from its left") << QRect(0, 0, 500, 600) << QRect(200, 200, 265, 143) << chart << QRect(0, 59, 531, 425);
    QTest::newRow("second screen below a panel") << QRect(1280, 24, 1280, 1000) << QRect(2295, 24, 265, 143) << chart << QRect(1764, 24, 531, 425);
    QTest::newRow("a chart framed larger") << wide << QRect(1015, 0, 265, 143) << QSize(541, 431) << QRect(474, 0, 541, 431);
    // clang-format on
}

void TestChartPlacement::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, mixer);
    QFETCH(QSize, chart);
    QFETCH(QRect, placed);
    QCOMPARE(chartPlacement(chart, mixer, screen), placed);
}

QTEST_GUILESS_MAIN(TestChartPlacement)
#include "tst_chartplacement.moc"
