// SPDX-License-Identifier: MIT
// The colour chart's cells on the offscreen platform: the three orders, the text colours, the
// web-safe grid, adopting a colour with a click and copying a name.
#include "chartparts.h"
#include "mixer/mixerwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tintavo;
using namespace tintavo::testing;

namespace {

const QStringList kSortCaptions {"HTML色名順", "RGB明るさ順", "HSB色相順"};

} // namespace

class TestChartSorts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { dropRaiseNotices(); }
    void init() { m_f.setUp(); }
    // The mixer goes first and takes the chart with it.
    void cleanup() { m_f.tearDown(); }
    void sortButtons_data();
    void sortButtons();
    void everySortRepaintsEveryCell();
    void textColours_data();
    void textColours();
    void webSafeGrid();
    void clickAdoptsColour_data();
    void clickAdoptsColour();
    void cellTextCanBeSelectedAndCopied();

private:
    ChartParts openChart() { return m_f.openChart(); }

    ChartFixture m_f;
};

void TestChartSorts::sortButtons_data()
{
    // Buttons clicked after opening, then: the first cells, a run of cells that stands together,
    // and the button whose caption is framed.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QStringList>("run");
    QTest::addColumn<int>("framed");
    // clang-format off
    QTest::newRow("name order on opening") << QList<int> {} << QStringList {"aliceblue", "antiquewhite", "aqua", "aquamarine"} << QStringList {"lightsteelblue", "lightyellow", "lime"} << 0;
    QTest::newRow("brightness right after opening") << QList<int> {1} << QStringList {"white", "snow", "ghostwhite", "mintcream", "azure"} << QStringList {"fuchsia", "cyan", "aqua", "magenta", "yellow"} << 1;
    QTest::newRow("brightness after hue") << QList<int> {2, 1} << QStringList {"white"} << QStringList {"aqua", "yellow", "cyan", "fuchsia", "magenta"} << 1;
    QTest::newRow("hue") << QList<int> {2} << QStringList {"black", "dimgray", "gray"} << QStringList {"chartreuse", "forestgreen", "limegreen", "honeydew"} << 2;
    QTest::newRow("name order again after hue") << QList<int> {2, 0} << QStringList {"aliceblue", "antiquewhite", "aqua", "aquamarine"} << QStringList {"wheat", "white", "whitesmoke", "yellow", "yellowgreen"} << 0;
    // clang-format on
}

void TestChartSorts::sortButtons()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, head);
    QFETCH(QStringList, run);
    QFETCH(int, framed);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    for (int index : clicks)
        QTest::mouseClick(chart.sortButtons[index], Qt::LeftButton);
    const QStringList shown = texts(chart.namedCells);
    QCOMPARE(shown.mid(0, head.size()), head);
    QCOMPARE(shown.mid(shown.indexOf(run.first()), run.size()), run);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(chart.sortButtons[i]->text(), i == framed ? "> " + kSortCaptions[i] + " <" : kSortCaptions[i]);
    // Each cell is painted from the record it shows.
    for (int k = 0; k < 140; ++k) {
        const ColorRecord &r = chart.window->colorTable()[k];
        QCOMPARE(chart.namedCells[k]->text(), r.colorName);
        QCOMPARE(chart.namedCells[k]->color(), QColor(r.red, r.green, r.blue));
    }
}

void TestChartSorts::everySortRepaintsEveryCell()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QVERIFY(QTest::qWaitForWindowExposed(chart.window));
    // Each order after the other, so that every cell changes colour at each sort.
    for (int order : {2, 1, 0}) {
        QTest::mouseClick(chart.sortButtons[order], Qt::LeftButton);
        const QImage shown = shownOnScreen(chart.window);
        const QRect viewport = chart.viewport->geometry() & chart.window->rect();
        int looked = 0;
        for (int k = 0; k < 140; ++k) {
            // Inside the 2-pixel edge, in the face's top row, which the centred text leaves bare.
            const QPoint face = chart.namedCells[k]->mapTo(chart.window, QPoint(2, 2));
            if (!viewport.contains(face))
                continue;
            const ColorRecord &r = chart.window->colorTable()[k];
            QVERIFY2(shown.pixelColor(face) == QColor(r.red, r.green, r.blue),
                qPrintable(QStringLiteral("order %1, cell %2 (%3) shows %4")
                               .arg(order)
                               .arg(k)
                               .arg(r.colorName, shown.pixelColor(face).name())));
            ++looked;
        }
        QCOMPARE(looked, 72); // the 18 rows of four that the window shows
        // The third cell, where aqua stood in name order, gives the colour it shows.
        QTest::mouseClick(chart.namedCells[2], Qt::LeftButton, {}, QPoint(2, 2));
        const QColor third = shown.pixelColor(chart.namedCells[2]->mapTo(chart.window, QPoint(2, 2)));
        QCOMPARE(swatchColor(m_f), third);
    }
}

void TestChartSorts::textColours_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // clang-format off
    QTest::newRow("on opening") << QList<int> {};
    QTest::newRow("after the hue order") << QList<int> {2};
    // clang-format on
}

void TestChartSorts::textColours()
{
    QFETCH(QList<int>, clicks);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    for (int index : clicks)
        QTest::mouseClick(chart.sortButtons[index], Qt::LeftButton);
    // The 29 colours on which white stands out more than black, wherever the order puts them:
    // lime, red, olive and the other bright ones of an average of 96 or less write in black.
    const QStringList whiteText {"black", "blue", "blueviolet", "brown", "crimson", "darkblue", "darkgreen",
        "darkmagenta", "darkolivegreen", "darkorchid", "darkred", "darkslateblue", "darkslategray", "darkviolet",
        "dimgray", "firebrick", "green", "indigo", "maroon", "mediumblue", "mediumvioletred", "midnightblue", "navy",
        "purple", "royalblue", "saddlebrown", "sienna", "slateblue", "teal"};
    QStringList white;
    for (const ChartCell *cell : chart.namedCells) {
        QVERIFY(cell->textColor() == Qt::white || cell->textColor() == Qt::black);
        if (cell->textColor() == Qt::white)
            white << cell->text();
    }
    white.sort();
    QCOMPARE(white, whiteText);
    const ChartCell *sienna = cellShowing(chart.namedCells, QStringLiteral("sienna"));
    QVERIFY(sienna);
    QCOMPARE(sienna->color(), QColor(160, 82, 45));
    QCOMPARE(sienna->textColor(), QColor(Qt::white));
    const ChartCell *lime = cellShowing(chart.namedCells, QStringLiteral("lime"));
    QVERIFY(lime);
    QCOMPARE(lime->textColor(), QColor(Qt::black));
}

void TestChartSorts::webSafeGrid()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    const QStringList shown = texts(chart.webSafeCells);
    QCOMPARE(
        shown.mid(0, 7), (QStringList {"#000000", "#000033", "#000066", "#000099", "#0000CC", "#0000FF", "#003300"}));
    QCOMPARE(shown.last(), QStringLiteral("#FFFFFF"));
    QCOMPARE(chart.webSafeCells[44]->color(), QColor(51, 51, 102));
    // White on 77 of them; black on the bright green #00CC00, white on the deep violet #3300CC.
    int white = 0;
    for (const ChartCell *cell : chart.webSafeCells) {
        QVERIFY(cell->textColor() == Qt::white || cell->textColor() == Qt::black);
        white += cell->textColor() == Qt::white;
    }
    QCOMPARE(white, 77);
    QCOMPARE(chart.webSafeCells[24]->text(), QStringLiteral("#00CC00"));
    QCOMPARE(chart.webSafeCells[24]->textColor(), QColor(Qt::black));
    QCOMPARE(chart.webSafeCells[40]->text(), QStringLiteral("#3300CC"));
    QCOMPARE(chart.webSafeCells[40]->textColor(), QColor(Qt::white));
}

void TestChartSorts::clickAdoptsColour_data()
{
    QTest::addColumn<bool>("webSafe");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("captions");
    // clang-format off
    QTest::newRow("aqua") << false << QList<int> {} << "aqua" << QStringList {"0", "255", "255"};
    QTest::newRow("cyan, the same colour") << false << QList<int> {} << "cyan" << QStringList {"0", "255", "255"};
    QTest::newRow("crimson after the hue order") << false << QList<int> {2} << "crimson" << QStringList {"220", "20", "60"};
    QTest::newRow("#FFFFFF, below the viewport") << true << QList<int> {} << "#FFFFFF" << QStringList {"255", "255", "255"};
    QTest::newRow("#0000FF") << true << QList<int> {} << "#0000FF" << QStringList {"0", "0", "255"};
    // clang-format on
}

void TestChartSorts::clickAdoptsColour()
{
    QFETCH(bool, webSafe);
    QFETCH(QList<int>, clicks);
    QFETCH(QString, cell);
    QFETCH(QStringList, captions);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    for (int index : clicks)
        QTest::mouseClick(chart.sortButtons[index], Qt::LeftButton);
    if (webSafe)
        QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    ChartCell *target = cellShowing(webSafe ? chart.webSafeCells : chart.namedCells, cell);
    QVERIFY(target);
    QSignalSpy chosen(chart.window, &ChartWindow::colorChosen);
    QTest::mouseClick(target, Qt::LeftButton);
    const QColor expected(captions[0].toInt(), captions[1].toInt(), captions[2].toInt());
    // Handed out once, and the mixer it is wired to adopts it.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().value<QColor>(), expected);
    for (int i = 0; i < 3; ++i) {
        const QLabel *value = m_f.value(i);
        QVERIFY(value);
        QCOMPARE(value->text(), captions[i]);
    }
    // The colour was shown: the swatch is painted in it.
    QCOMPARE(swatchColor(m_f), expected);
}

void TestChartSorts::cellTextCanBeSelectedAndCopied()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    ChartCell *cell = cellShowing(chart.namedCells, QStringLiteral("cornflowerblue"));
    QVERIFY(cell);
    const int middle = cell->height() / 2;
    QTest::mousePress(cell, Qt::LeftButton, {}, QPoint(cell->width() / 2, middle));
    QTest::mouseMove(cell, QPoint(cell->width() - 1, middle));
    QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(cell->width() - 1, middle));
    QVERIFY2(cell->selectedText().endsWith(u"blue"), qPrintable(cell->selectedText()));
    QVERIFY(cell->selectedText().size() < 14);
    QTest::keyClick(cell, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), cell->selectedText());

    QTest::keyClick(cell, Qt::Key_X);
    QTest::keyClick(cell, Qt::Key_Backspace);
    QCOMPARE(cell->text(), QStringLiteral("cornflowerblue"));

    QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    ChartCell *code = chart.webSafeCells[44];
    QTest::mouseDClick(code, Qt::LeftButton);
    QCOMPARE(code->selectedText(), QStringLiteral("#333366"));
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#333366"));
}

QTEST_MAIN(TestChartSorts)
#include "tst_chartsorts.moc"
