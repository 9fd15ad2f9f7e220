// SPDX-License-Identifier: MIT
// The preview window's layout arithmetic and the place it is shown at.
#include "core/placement.h"
#include "preview/layout.h"

#include <QTest>

#include <climits>

using namespace tintavo;

class TestPreview : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout_data();
    void layout();
    void labelPlaces();
    void windowPos_data();
    void windowPos();
};

void TestPreview::layout_data()
{
    // Outer window size in twips in; font size in points, steps and margins in twips out.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("columnStep");
    QTest::addColumn<int>("rowStep");
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<int>("topMargin");
    // clang-format off
    QTest::newRow("starting size with its frame, every value rounded down") << 1875 << 2115 << 10 << 562 << 317 << 93 << 105;
    QTest::newRow("3000 square") << 3000 << 3000 << 16 << 900 << 450 << 150 << 150;
    QTest::newRow("just above the old 16-bit limit for the height") << 3000 << 40965 << 16 << 900 << 6144 << 150 << 2048;
    QTest::newRow("huge window stays positive and exact") << 1000005 << 999990 << 5555 << 300001 << 149998 << 50000 << 49999;
    QTest::newRow("narrower than 180 twips keeps a 1-point font") << 150 << 150 << 1 << 45 << 22 << 7 << 7;
    QTest::newRow("no size at all") << 0 << 0 << 1 << 0 << 0 << 0 << 0;
    QTest::newRow("beyond Qt's largest widget is taken as that size") << INT_MAX << INT_MAX << 1398101 << 75497467 << 37748733 << 12582911 << 12582911;
    // clang-format on
}

void TestPreview::layout()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const PreviewLayout l = previewLayout(width, height);
    QTEST(l.fontSize, "fontSize");
    QTEST(l.columnStep, "columnStep");
    QTEST(l.rowStep, "rowStep");
    QTEST(l.leftMargin, "leftMargin");
    QTEST(l.topMargin, "topMargin");
}

void TestPreview::labelPlaces()
{
    // Three columns of six, filled column by column.
    const PreviewLayout l = previewLayout(1875, 2115);
    const int columns[3] = {93, 655, 1217};
    const int rows[6] = {105, 422, 739, 1056, 1373, 1690};
    for (int i = 0; i < 18; ++i)
        QCOMPARE(l.labelPlace(i), QPoint(columns[i / 6], rows[i % 6]));

    // The farthest label of the largest window is still far inside the int range.
    const PreviewLayout largest = previewLayout(INT_MAX, INT_MAX);
    QCOMPARE(largest.labelPlace(17), QPoint(2 * 75497467 + 12582911, 5 * 37748733 + 12582911));
}

void TestPreview::windowPos_data()
{
    // Mixer left and top, preview outer width and height, in twips; the outer rectangle the
    // preview is placed at, in pixels.
    QTest::addColumn<double>("mixerLeft");
    QTest::addColumn<double>("mixerTop");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QRect>("rect");
    // clang-format off
    QTest::newRow("right edge on the mixer's left edge") << 6000.0 << 1500.0 << 1875.0 << 2115.0 << QRect(275, 100, 125, 141);
    QTest::newRow("mixer at the left edge puts it off the screen") << 0.0 << 0.0 << 1875.0 << 2115.0 << QRect(-125, 0, 125, 141);
    QTest::newRow("half pixels go to the even one") << 22.5 << 37.5 << 0.0 << 52.5 << QRect(2, 2, 0, 4);
    // clang-format on
}

void TestPreview::windowPos()
{
    QFETCH(double, mixerLeft);
    QFETCH(double, mixerTop);
    QFETCH(double, width);
    QFETCH(double, height);
    QTEST(previewWindowPos(mixerLeft, mixerTop, width, height), "rect");
}

QTEST_APPLESS_MAIN(TestPreview)
#include "tst_preview.moc"
