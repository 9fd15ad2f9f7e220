// SPDX-License-Identifier: MIT
// The colour chart on the offscreen platform, opened from a real mixer: its layout, where it opens
// beside the mixer and the preview, closing and opening again.
#include "chartparts.h"
#include "mixer/mixerwindow.h"
#include "preview/previewwindow.h"

#include <QPointer>
#include <QTest>

using namespace tintavo;
using namespace tintavo::testing;

// Opens the chart from a real mixer and checks what a user would see of it. A data function fills
// a table, and the test of the same name runs once per row with a fixture set up before and torn
// down after. Tests ask the fixture for the chart, stop if there is no window, then compare its
// widgets with literal numbers and texts. Placement tests move and show the mixer first, since the
// chart takes its position from the frames already on the screen. The last test closes a changed
// chart and expects a new one in its first state.
class TestChartWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { dropRaiseNotices(); }
    // Runs before each data row as well as before each plain test, so a row can't inherit a moved
    // mixer or a switched grid from the one before.
    void init() { m_f.setUp(); }
    // The mixer goes first and takes the chart with it.
    void cleanup() { m_f.tearDown(); }
    void geometry_data();
    void geometry();
    void opensAsLaidOut();
    void opensClearOfTheMixer_data();
    void opensClearOfTheMixer();
    void opensClearOfThePreview();
    void closeAndReopen_data();
    void closeAndReopen();

private:
    ChartParts openChart() { return m_f.openChart(); }

    ChartFixture m_f;
};

// Each row pairs an object name with the rectangle expected under that name. Renaming a widget in
// the chart breaks its row just as moving it does.
void TestChartWindow::geometry_data()
{
    // Pixels relative to each control's parent, at 15 twips per pixel.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // clang-format off
    QTest::newRow("name order button") << "sortButton0" << QRect(0, 0, 129, 21);
    QTest::newRow("brightness order button") << "sortButton1" << QRect(129, 0, 128, 21);
    // The third button starts at 258 though the second ends before 257 (129 + 128), so one pixel
    // stays free between them.
    QTest::newRow("hue order button") << "sortButton2" << QRect(258, 0, 128, 21);
    QTest::newRow("switch button") << "gridSwitch" << QRect(392, 0, 68, 21);
    QTest::newRow("close button") << "closeButton" << QRect(460, 0, 68, 21);
    QTest::newRow("viewport") << "viewport" << QRect(0, 22, 517, 381);
    // 140 cells in four columns make 35 rows; at 21 pixels a row they take 735 of the grid's 737.
    QTest::newRow("named grid") << "namedGrid" << QRect(0, 0, 513, 737);
    QTest::newRow("web-safe grid") << "webSafeGrid" << QRect(0, 0, 513, 758);
    // The bar ends where the window does: 512 + 17 = 529 across and 20 + 381 = 401 down, the size
    // checked in opensAsLaidOut.
    QTest::newRow("scroll bar") << "scrollBar" << QRect(512, 20, 17, 381);
    QTest::newRow("first named cell") << "namedCell0" << QRect(0, 0, 129, 21);
    QTest::newRow("second column") << "namedCell1" << QRect(129, 0, 129, 21);
    QTest::newRow("second row") << "namedCell4" << QRect(0, 21, 129, 21);
    // Cell 139 is 34 * 4 + 3, so it stands in row 34 and column 3: x = 3 * 129 = 387, y = 34 * 21
    // = 714.
    QTest::newRow("last named cell, fourth column") << "namedCell139" << QRect(387, 714, 129, 21);
    QTest::newRow("first web-safe cell") << "webSafeCell0" << QRect(0, 0, 85, 22);
    QTest::newRow("web-safe second column") << "webSafeCell1" << QRect(85, 0, 85, 22);
    // Columns lie about 85 1/3 pixels apart, so the fourth starts at 256 and not at 3 * 85 = 255.
    // A whole-number column width would drift from these positions.
    QTest::newRow("web-safe fourth column") << "webSafeCell3" << QRect(256, 0, 85, 22);
    QTest::newRow("web-safe second row overlaps the first") << "webSafeCell6" << QRect(0, 21, 85, 22);
    // Cell 215 is 35 * 6 + 5: y = 35 * 21 = 735, and x = 5 * 85 1/3, rounded to 427.
    QTest::newRow("last web-safe cell") << "webSafeCell215" << QRect(427, 735, 85, 22);
    // clang-format on
}

// Finds the control by name at any depth below the window, hidden ones too, so the web-safe rows
// need no click on the switch first.
void TestChartWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    const ChartParts chart = openChart();
    // QVERIFY returns from the test when it fails, which keeps the lines below from using a null
    // window.
    QVERIFY(chart.window);
    auto *control = chart.window->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
}

void TestChartWindow::opensAsLaidOut()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QVERIFY(chart.window->isVisible());
    QCOMPARE(chart.window->windowTitle(),
        QStringLiteral("HTML Color （クリックで色を設定、テキストをドラッグしてコピーも可）"));
    QCOMPARE(chart.window->size(), QSize(529, 401));
    // Equal minimum and maximum sizes are what stops the user from resizing the chart.
    QCOMPARE(chart.window->minimumSize(), chart.window->maximumSize());
    QCOMPARE(chart.window->windowType(), Qt::Tool);
    QVERIFY(!(chart.window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // The order in force is marked by the angle brackets round its text; the other two buttons
    // stand without them.
    QCOMPARE(chart.sortButtons[0]->text(), QStringLiteral("> HTML色名順 <"));
    QCOMPARE(chart.sortButtons[1]->text(), QStringLiteral("RGB明るさ順"));
    QCOMPARE(chart.sortButtons[2]->text(), QStringLiteral("HSB色相順"));
    QCOMPARE(chart.sortButtons[0]->toolTip(), QStringLiteral("色の名前順に表示"));
    QCOMPARE(chart.sortButtons[1]->toolTip(), QStringLiteral("HSV順に表示"));
    QCOMPARE(chart.sortButtons[2]->toolTip(), QStringLiteral("HSVを元に見た目も加えた順に表示"));
    QCOMPARE(chart.gridSwitch->text(), QStringLiteral("216色"));
    QCOMPARE(chart.closeButton->text(), QStringLiteral("Close"));
    QVERIFY(chart.closeButton->isDefault());
    QCOMPARE(chart.closeButton->font().family(), QStringLiteral("MS UI Gothic"));
    QCOMPARE(chart.closeButton->font().pointSizeF(), 9.0);

    QCOMPARE(chart.namedCells.size(), size_t(140));
    QCOMPARE(chart.webSafeCells.size(), size_t(216));
    // The first and last cell of both grids stand for the rest, which catches a loop that misses
    // either end.
    for (ChartCell *cell :
        {chart.namedCells[0], chart.namedCells[139], chart.webSafeCells[0], chart.webSafeCells[215]}) {
        QCOMPARE(cell->toolTip(), QStringLiteral("ドラッグで色名取得可"));
        QCOMPARE(cell->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(cell->font().pointSizeF(), 9.75);
        QCOMPARE(cell->cursor().shape(), Qt::ArrowCursor);
    }
    // isHidden() asks for the widget's own hidden state, so the answer doesn't depend on whether
    // its parents are on the screen.
    QVERIFY(!chart.namedGrid->isHidden());
    QVERIFY(chart.webSafeGrid->isHidden());
    QCOMPARE(chart.scrollBar->value(), 0);
    // What the viewport can't show of the named grid: 737 - 381 = 356. A change to either height
    // has to be followed here.
    QCOMPARE(chart.scrollBar->maximum(), 356);
    // One step is one row of 21 pixels, one page nine rows: 9 * 21 = 189.
    QCOMPARE(chart.scrollBar->singleStep(), 21);
    QCOMPARE(chart.scrollBar->pageStep(), 189);
}

void TestChartWindow::opensClearOfTheMixer_data()
{
    // Where the mixer's frame stands on the screen, and whether the chart fits beside it there.
    QTest::addColumn<Qt::Alignment>("corner");
    QTest::addColumn<bool>("roomBeside");
    // clang-format off
    QTest::newRow("mixer top right, as on a first run") << Qt::Alignment(Qt::AlignTop | Qt::AlignRight) << true;
    QTest::newRow("mixer bottom left") << Qt::Alignment(Qt::AlignBottom | Qt::AlignLeft) << true;
    QTest::newRow("mixer in the middle, no room beside it") << Qt::Alignment(Qt::AlignCenter) << false;
    // clang-format on
}

void TestChartWindow::opensClearOfTheMixer()
{
    QFETCH(Qt::Alignment, corner);
    QFETCH(bool, roomBeside);
    MixerWindow *form = m_f.mixer();
    const QRect screen = form->screen()->availableGeometry();
    QRect mixer = form->frameGeometry();
    // Centred first; each edge flag below then moves one axis. AlignCenter shares no bit with the
    // four edge flags, so that row leaves the mixer in the middle.
    mixer.moveCenter(screen.center());
    if (corner & Qt::AlignTop)
        mixer.moveTop(screen.top());
    if (corner & Qt::AlignBottom)
        mixer.moveBottom(screen.bottom());
    if (corner & Qt::AlignLeft)
        mixer.moveLeft(screen.left());
    if (corner & Qt::AlignRight)
        mixer.moveRight(screen.right());
    form->move(mixer.topLeft());
    form->show();
    // Makes sure the window really stands where it was sent, since the checks below measure
    // against this rectangle and not against the form.
    QCOMPARE(form->frameGeometry(), mixer);
    const ChartParts opened = openChart();
    QVERIFY(opened.window);
    QVERIFY(QTest::qWaitForWindowExposed(opened.window));
    const QRect placed = opened.window->frameGeometry();
    QVERIFY2(screen.contains(placed),
        qPrintable(QStringLiteral("chart %1,%2 %3x%4")
                       .arg(placed.x())
                       .arg(placed.y())
                       .arg(placed.width())
                       .arg(placed.height())));
    if (roomBeside) {
        QVERIFY(!placed.intersects(mixer));
        // Level with the mixer as far as the screen allows: its top or bottom edge the mixer's.
        QVERIFY(placed.top() == mixer.top() || placed.bottom() == mixer.bottom());
    } else {
        // QRect::center() rounds to whole pixels, so two frames with the same middle may differ by
        // one when one size is odd and the other even.
        QVERIFY(std::abs(placed.center().x() - mixer.center().x()) <= 1);
        QVERIFY(std::abs(placed.center().y() - mixer.center().y()) <= 1);
    }
}

// The preview stands at the mixer's left edge, where the chart would open beside a mixer at the
// top right; both stay on top, so a chart under the preview would lose its buttons to it.
void TestChartWindow::opensClearOfThePreview()
{
    MixerWindow *form = m_f.mixer();
    const QRect screen = form->screen()->availableGeometry();
    // QRect::right() is the last column inside, hence the + 1: on a screen 800 wide from x = 0 it
    // is 799, and the frame has to start at 800 minus its width.
    form->move(screen.right() + 1 - form->frameGeometry().width(), screen.top());
    form->show();
    form->togglePreview();
    QWidget *preview = form->preview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect previewFrame = preview->frameGeometry();
    const QRect mixer = form->frameGeometry();
    // The preview touches the mixer with no gap. Without this the test could pass with the preview
    // standing somewhere out of the chart's way.
    QCOMPARE(previewFrame.right() + 1, mixer.left());
    const ChartParts opened = openChart();
    QVERIFY(opened.window);
    QVERIFY(QTest::qWaitForWindowExposed(opened.window));
    const QRect placed = opened.window->frameGeometry();
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Put together before the checks, so whichever of them fails prints all three frames.
    const QString frames
        = QStringLiteral("chart %1, preview %2, mixer %3").arg(where(placed), where(previewFrame), where(mixer));
    QVERIFY2(screen.contains(placed), qPrintable(frames));
    QVERIFY2(!placed.intersects(previewFrame), qPrintable(frames));
    QVERIFY2(!placed.intersects(mixer), qPrintable(frames));
}

void TestChartWindow::closeAndReopen_data()
{
    QTest::addColumn<QString>("how");
    // clang-format off
    QTest::newRow("Close button") << "button";
    QTest::newRow("Enter in a cell") << "enter";
    QTest::newRow("title-bar close") << "close";
    // clang-format on
}

void TestChartWindow::closeAndReopen()
{
    QFETCH(QString, how);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    // Turns null when the window is destroyed, so the test can tell a deleted chart from one that
    // is merely hidden.
    QPointer<ChartWindow> closing = chart.window;
    // Order, grid and scroll position are all moved off their first state; otherwise a chart that
    // remembered them would still pass below.
    QTest::mouseClick(chart.sortButtons[2], Qt::LeftButton);
    QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    chart.scrollBar->setValue(42);
    if (how == u"button")
        QTest::mouseClick(chart.closeButton, Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(chart.webSafeCells[3], Qt::Key_Return);
    else
        chart.window->close();
    // Keeps the event loop running until the window is gone, as the deletion may come later than
    // the close. The pointers in chart dangle from here on, so the rest uses again.
    QTRY_VERIFY(closing.isNull());

    const ChartParts again = openChart();
    QVERIFY(again.window);
    // Name order again, though the closed chart was last sorted by hue.
    QCOMPARE(texts(again.namedCells).mid(0, 3), (QStringList {"aliceblue", "antiquewhite", "aqua"}));
    QCOMPARE(again.sortButtons[0]->text(), QStringLiteral("> HTML色名順 <"));
    QVERIFY(!again.namedGrid->isHidden());
    QCOMPARE(again.scrollBar->value(), 0);
    QCOMPARE(again.gridSwitch->text(), QStringLiteral("216色"));
}

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
