// SPDX-License-Identifier: MIT
// Where the chart opens: beside the mixer where the screen has room, near centred on it where not,
// always on the screen as far as it fits; clear of the shown preview too wherever a place is.
#include "chart/chartplacement.h"

#include <QTest>

using namespace tintavo;

// Feeds chartPlacement() a table of screens, mixers and previews and compares the rectangle it
// returns with the expected one. Qt Test runs placement() once for each row that placement_data()
// adds, and the columns are fetched by name, so the names and types in both must agree. The rows
// fix an order of choices: a free side of the mixer, then past the preview, then below or above
// both, then beside the mixer over the preview, and last centred on the mixer.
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
    // the mixer 265 x 143, the preview 121 x 141 where it is shown (a null rectangle where not).
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("mixer");
    QTest::addColumn<QRect>("preview");
    QTest::addColumn<QSize>("chart");
    QTest::addColumn<QRect>("placed");
    const QSize chart(531, 425);
    const QRect wide(0, 0, 1280, 1024);
    const QRect small(0, 0, 800, 600);
    // clang-format off
    QTest::newRow("first run, mixer top right: left of it, at the top") << wide << QRect(1015, 0, 265, 143) << QRect() << chart << QRect(484, 0, 531, 425);
    QTest::newRow("mixer top left: right of it") << wide << QRect(0, 0, 265, 143) << QRect() << chart << QRect(265, 0, 531, 425);
    // 1000 pixels are free on the left and 1920 - 1265 = 655 on the right, so x is 1000 - 531 =
    // 469. Centring on the mixer's height gives y = 400 + (143 - 425) / 2 = 259.
    QTest::newRow("room on both sides, more on the left") << QRect(0, 0, 1920, 1080) << QRect(1000, 400, 265, 143) << QRect() << chart << QRect(469, 259, 531, 425);
    QTest::newRow("room on both sides, more on the right") << QRect(0, 0, 1920, 1080) << QRect(800, 400, 265, 143) << QRect() << chart << QRect(1065, 259, 531, 425);
    // Both sides have 827 pixels free (1920 - 827 - 266), which settles the tie.
    QTest::newRow("as much room on either side: right") << QRect(0, 0, 1920, 1080) << QRect(827, 400, 266, 143) << QRect() << chart << QRect(1093, 259, 531, 425);
    // A side that fits exactly counts as room. Centred, y would be 100 - 141 = -41, so it is held
    // at 0.
    QTest::newRow("exactly the chart's width on the left") << small << QRect(531, 100, 265, 143) << QRect() << chart << QRect(0, 0, 531, 425);
    QTest::newRow("one pixel short on either side: centred") << QRect(0, 0, 1326, 600) << QRect(530, 200, 266, 143) << QRect() << chart << QRect(398, 59, 531, 425);
    // Centring gives 367, 316; the last place that fits is 800 - 531 = 269, 600 - 425 = 175.
    QTest::newRow("no room, mixer low right: centred as far as the screen allows") << small << QRect(500, 457, 265, 143) << QRect() << chart << QRect(269, 175, 531, 425);
    QTest::newRow("mixer partly off the left edge: right of it") << small << QRect(-100, 0, 265, 143) << QRect() << chart << QRect(165, 0, 531, 425);
    QTest::newRow("no room, mixer partly off the left edge: from the screen's left") << QRect(0, 0, 600, 600) << QRect(-100, 0, 265, 143) << QRect() << chart << QRect(0, 0, 531, 425);
    QTest::newRow("mixer at the bottom: kept on the screen") << wide << QRect(0, 900, 265, 124) << QRect() << chart << QRect(265, 599, 531, 425);
    // Here the lower limit, 400 - 425 = -25, lies above the screen's top; the top must win.
    QTest::newRow("screen lower than the chart: from its top") << QRect(0, 0, 1280, 400) << QRect(1015, 200, 265, 143) << QRect() << chart << QRect(484, 0, 531, 425);
    QTest::newRow("screen narrower than the chart: from its left") << QRect(0, 0, 500, 600) << QRect(200, 200, 265, 143) << QRect() << chart << QRect(0, 59, 531, 425);
    QTest::newRow("second screen below a panel") << QRect(1280, 24, 1280, 1000) << QRect(2295, 24, 265, 143) << QRect() << chart << QRect(1764, 24, 531, 425);
    QTest::newRow("a chart framed larger") << wide << QRect(1015, 0, 265, 143) << QRect() << QSize(541, 431) << QRect(474, 0, 541, 431);
    QTest::newRow("preview at the mixer's left edge: left of the preview") << wide << QRect(1015, 0, 265, 143) << QRect(894, 0, 121, 141) << chart << QRect(363, 0, 531, 425);
    // Left of the mixer the chart would cover the preview. The right side has 655 pixels, and it
    // is taken before a place further left, past the preview.
    QTest::newRow("preview on the side with more room: the other side") << QRect(0, 0, 1920, 1080) << QRect(1000, 400, 265, 143) << QRect(879, 400, 121, 141) << chart << QRect(1265, 259, 531, 425);
    QTest::newRow("preview moved out of the way: where it opens without one") << wide << QRect(1015, 0, 265, 143) << QRect(0, 883, 121, 141) << chart << QRect(484, 0, 531, 425);
    // Only 414 pixels are free left of the preview, but 600 - 143 = 457 below hold the chart's
    // 425.
    QTest::newRow("no room beside both: below them, across as near centred as the screen allows") << small << QRect(535, 0, 265, 143) << QRect(414, 0, 121, 141) << chart << QRect(269, 143, 531, 425);
    QTest::newRow("mixer low: above both") << small << QRect(535, 457, 265, 143) << QRect(414, 457, 121, 141) << chart << QRect(269, 32, 531, 425);
    // Left of the preview 514 pixels are too few for 531, and below 307 are too few for 425. The
    // mixer stays clear and the preview is covered.
    QTest::newRow("no place clear of both: beside the mixer, under the preview") << QRect(0, 0, 900, 450) << QRect(635, 0, 265, 143) << QRect(514, 0, 121, 141) << chart << QRect(104, 0, 531, 425);
    QTest::newRow("no place clear of either: centred on the mixer") << small << QRect(267, 228, 265, 143) << QRect(146, 228, 121, 141) << chart << QRect(134, 87, 531, 425);
    // clang-format on
}

void TestChartPlacement::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, mixer);
    QFETCH(QRect, preview);
    QFETCH(QSize, chart);
    QFETCH(QRect, placed);
    // A null preview must stay out of the list, since it stands for none shown and not for a place
    // to avoid.
    QList<QRect> keepClear {mixer};
    if (!preview.isNull())
        keepClear << preview;
    QCOMPARE(chartPlacement(chart, keepClear, screen), placed);
}

QTEST_GUILESS_MAIN(TestChartPlacement)
#include "tst_chartplacement.moc"
