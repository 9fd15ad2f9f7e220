// SPDX-License-Identifier: MIT
// The colour chart's scrolling on the offscreen platform: the bar and its thumb, switching
// between the grids, the wheel, and the keyboard focus bringing a cell into view.
#include "chartparts.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

using namespace tintavo;
using namespace tintavo::testing;

// Opens the colour chart and moves it by scroll bar actions, a simulated thumb drag, grid
// switches, wheel turns and keys, then checks the bar's value, the grids' positions or the cell in
// view. A scrolled grid has a negative y: value 189 puts it at -189. The expected numbers rest on
// rows 21 pixels high, four cells to a row in the named grid and six in the web-safe one, and a
// viewport 379 pixels high, so a change to any of these alters them. The wheel and focus tests
// also read pixels from the screen, so they show the window first.
class TestChartScrolling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { dropRaiseNotices(); }
    void init() { m_f.setUp(); }
    // The mixer goes first and takes the chart with it.
    void cleanup() { m_f.tearDown(); }
    void scrolling();
    void thumbDragMovesBothGrids();
    void switchGrids_data();
    void switchGrids();
    void wheelScrollsTheCells_data();
    void wheelScrollsTheCells();
    void focusScrollsTheCellIntoView_data();
    void focusScrollsTheCellIntoView();

private:
    ChartParts openChart() { return m_f.openChart(); }

    ChartFixture m_f;
};

void TestChartScrolling::scrolling()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QScrollBar *bar = chart.scrollBar;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A single step is one row of 21 pixels, so an arrow click moves the cells by whole rows.
    QCOMPARE(bar->value(), 21);
    QCOMPARE(chart.namedGrid->y(), -21);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page is nine rows, 189 pixels, added to the 21 already scrolled.
    QCOMPARE(bar->value(), 210);
    QCOMPARE(chart.namedGrid->y(), -210);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The named grid has 140 cells in 35 rows, 735 pixels high. Less the 379 pixels of the
    // viewport, that leaves 356 to scroll.
    QCOMPARE(bar->value(), 356);
    QCOMPARE(chart.namedGrid->y(), -356);
    // QRect::bottom() is the last pixel row inside the rectangle, hence the - 1: at the maximum
    // the grid ends exactly at the viewport's lower edge, with no gap.
    QCOMPARE(chart.namedGrid->geometry().bottom(), chart.viewport->height() - 1);
    // Bar actions move just the grid on show; the hidden one keeps its place.
    QCOMPARE(chart.webSafeGrid->y(), 0);

    QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The web-safe grid is one row taller, 36 rows or 756 pixels, so its maximum is 21 more than
    // the named grid's.
    QCOMPARE(bar->value(), 377);
    QCOMPARE(chart.webSafeGrid->y(), -377);
    QCOMPARE(chart.webSafeGrid->geometry().bottom(), chart.viewport->height() - 1);
}

void TestChartScrolling::thumbDragMovesBothGrids()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QScrollBar *bar = chart.scrollBar;
    // QAbstractSlider emits sliderMoved only while the slider is down, so without this line
    // setSliderPosition() would not act as a thumb drag.
    bar->setSliderDown(true);
    bar->setSliderPosition(189);
    QCOMPARE(chart.namedGrid->y(), -189);
    // Unlike the bar actions in scrolling(), a drag moves the hidden grid as well.
    QCOMPARE(chart.webSafeGrid->y(), -189);
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), 189);
    QCOMPARE(chart.namedGrid->y(), -189);
}

void TestChartScrolling::switchGrids_data()
{
    // The bar's value before the first switch (negative: where a thumb drag left it), and how many
    // switches.
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<int>("switches");
    // clang-format off
    QTest::newRow("to the web-safe grid with the bar away from 0") << 189 << 1;
    // The first switch returns the bar to 0, so at the second one setValue(0) would change nothing
    // and emit no valueChanged. The named grid has to be put back at the top without relying on
    // that signal.
    QTest::newRow("back to a grid left scrolled, the bar already at 0") << 189 << 2;
    QTest::newRow("the bar at 0") << 0 << 1;
    // The drag leaves both grids at -189, so each of them has an offset to lose when it is shown
    // again.
    QTest::newRow("twice after a thumb drag") << -189 << 2;
    // clang-format on
}

void TestChartScrolling::switchGrids()
{
    QFETCH(int, scrolled);
    QFETCH(int, switches);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    // Puts the cells out of their opening order, so that the last check can tell if a switch sorts
    // them again.
    QTest::mouseClick(chart.sortButtons[2], Qt::LeftButton);
    const QStringList hueOrder = texts(chart.namedCells);
    if (scrolled > 0) {
        chart.scrollBar->setValue(scrolled);
    } else if (scrolled < 0) {
        chart.scrollBar->setSliderDown(true);
        chart.scrollBar->setSliderPosition(-scrolled);
        chart.scrollBar->setSliderDown(false);
    }
    for (int i = 0; i < switches; ++i)
        QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    // The chart opens on the named grid, so an even number of switches ends there.
    const bool named = switches % 2 == 0;
    // isHidden() tells whether the widget itself was hidden, and does not depend on its window
    // being on screen as isVisible() does.
    QCOMPARE(chart.namedGrid->isHidden(), !named);
    QCOMPARE(chart.webSafeGrid->isHidden(), named);
    QCOMPARE(chart.scrollBar->value(), 0);
    QCOMPARE((named ? chart.namedGrid : chart.webSafeGrid)->y(), 0);
    QCOMPARE(chart.scrollBar->maximum(), named ? 356 : 377);
    // The caption names the grid a click would lead to, not the one on show.
    QCOMPARE(chart.gridSwitch->text(), named ? QStringLiteral("216色") : QStringLiteral("140色"));
    for (QPushButton *button : chart.sortButtons)
        QCOMPARE(button->isEnabled(), named);
    QCOMPARE(texts(chart.namedCells), hueOrder);
}

void TestChartScrolling::wheelScrollsTheCells_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("turns"); // eighths of a degree, negative toward the user
    QTest::addColumn<int>("value");
    // clang-format off
    QTest::newRow("a notch down, three rows") << 0 << QList<int> {-120} << 63;
    QTest::newRow("two notches down") << 0 << QList<int> {-120, -120} << 126;
    QTest::newRow("a notch up back to the top") << 63 << QList<int> {120} << 0;
    QTest::newRow("up at the top stays") << 0 << QList<int> {120} << 0;
    // 333 + 63 would be 396, so the bar stops at its maximum of 356.
    QTest::newRow("down near the end stops at the end") << 333 << QList<int> {-120} << 356;
    // Half turns have to be added up: -60 alone moves nothing, as the next row shows, but the
    // second -60 completes a notch of 120 and its three rows.
    QTest::newRow("two half notches make one") << 0 << QList<int> {-60, -60} << 63;
    QTest::newRow("one half notch does nothing") << 21 << QList<int> {-60} << 21;
    // clang-format on
}

void TestChartScrolling::wheelScrollsTheCells()
{
    QFETCH(int, start);
    QFETCH(QList<int>, turns);
    QFETCH(int, value);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    chart.window->show();
    chart.scrollBar->setValue(start);
    // Turned over a cell in the middle of the viewport; the window takes the turns its cells
    // leave to it.
    const QPointF at = QPointF(chart.viewport->geometry().center());
    // Makes sure the point really lies over a cell and not in a gap or on the bar, or the turns
    // would not stand for a wheel used over the cells.
    QVERIFY(qobject_cast<ChartCell *>(chart.window->childAt(at.toPoint())));
    for (int turn : turns) {
        QWheelEvent wheel(at, chart.window->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart.window, &wheel);
    }
    QCOMPARE(chart.scrollBar->value(), value);
    // The screen shows the row the value puts at the viewport's top (rows are 21 pixels high).
    const QImage shown = shownOnScreen(chart.window);
    const QPoint firstCell = chart.viewport->mapTo(chart.window, QPoint(10, 10));
    // The sample lies 10 pixels below the viewport's top, so its row is (value + 10) / 21, and
    // times four gives the row's first cell. At 63 that is 73 / 21 = 3, cell 12; at the end, 366 /
    // 21 = 17, cell 68.
    const ChartCell *expected = chart.namedCells[size_t(4 * ((value + 10) / 21))];
    const QColor seen = shown.pixelColor(firstCell * shown.devicePixelRatio());
    // The sampled point may fall on a letter of the caption, so the text colour counts as well as
    // the face.
    QVERIFY2(seen == expected->color() || seen == expected->textColor(), qPrintable(expected->text()));
}

void TestChartScrolling::focusScrollsTheCellIntoView_data()
{
    QTest::addColumn<bool>("webSafe");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focused");
    // clang-format off
    QTest::newRow("down past the viewport's last row") << false << 0 << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 80;
    // Cells 0 to 71 fill the 18 whole rows in view. Cell 72 starts at y 378 and shows a single
    // pixel row, so it must be scrolled into view although it is not wholly outside.
    QTest::newRow("right off the end of a row goes on in the next") << false << 0 << 71 << QList<int> {Qt::Key_Right} << 72;
    QTest::newRow("up above the viewport") << false << 356 << 100 << QList<int> {Qt::Key_Up} << 96;
    QTest::newRow("left at the first cell stays") << false << 0 << 0 << QList<int> {Qt::Key_Left} << 0;
    QTest::newRow("Tab into the next cell below the viewport") << false << 0 << 71 << QList<int> {Qt::Key_Tab} << 72;
    // Cell 1 keeps the focus while the bar is at the end, so moving to cell 0 has to bring the
    // chart back to the top.
    QTest::newRow("Shift+Tab back to a cell scrolled away") << false << 356 << 1 << QList<int> {Qt::Key_Backtab} << 0;
    // With six cells to a row, cell 5 ends the first row and cell 215, 35 rows further down, ends
    // the last.
    QTest::newRow("web-safe, down to the last row") << true << 0 << 5 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 215;
    // clang-format on
}

void TestChartScrolling::focusScrollsTheCellIntoView()
{
    QFETCH(bool, webSafe);
    QFETCH(int, scrolled);
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, focused);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    chart.window->show();
    // Key focus needs an active window: until then QApplication::focusWidget() may be null, and
    // the keys below are sent to whatever it returns.
    QVERIFY(QTest::qWaitForWindowActive(chart.window));
    if (webSafe)
        QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    const std::vector<ChartCell *> &cells = webSafe ? chart.webSafeCells : chart.namedCells;
    cells[size_t(from)]->setFocus(Qt::OtherFocusReason);
    // Set after the focus, because focusing a cell can itself scroll the chart and would undo the
    // row's starting position.
    chart.scrollBar->setValue(scrolled);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    ChartCell *cell = cells[size_t(focused)];
    QCOMPARE(QApplication::focusWidget(), cell);

    // The whole cell is in the viewport, and the screen shows its focus frame: black and white
    // dots along its top edge, inside the sunken border.
    const QRect inViewport(cell->mapTo(chart.viewport, QPoint()), cell->size());
    QVERIFY2(chart.viewport->rect().contains(inViewport),
        qPrintable(QStringLiteral("value %1").arg(chart.scrollBar->value())));
    const QImage shown = shownOnScreen(chart.window);
    const QPoint topLeft = cell->mapTo(chart.window, QPoint(2, 2));
    bool black = false;
    bool white = false;
    // Starts two pixels in and stops two short of the right edge, which keeps the border out of
    // the samples on both sides.
    for (int x = topLeft.x(); x < topLeft.x() + cell->width() - 4; ++x) {
        const QColor c = shown.pixelColor(QPoint(x, topLeft.y()) * shown.devicePixelRatio());
        black |= c == Qt::black;
        white |= c == Qt::white;
    }
    // Both colours are needed, since the face may supply one by itself: cell 215 is #FFFFFF, where
    // white pixels alone would prove no frame.
    QVERIFY(black && white);
}

QTEST_MAIN(TestChartScrolling)
#include "tst_chartscrolling.moc"
