// SPDX-License-Identifier: MIT
// The colour chart on the offscreen platform, opened from a real mixer: layout, the three orders,
// the web-safe grid, scrolling, switching, adopting a colour, copying a name, closing.
#include "chart/chartwindow.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace tintavo;

namespace {

const QStringList kSortCaptions {"HTML色名順", "RGB明るさ順", "HSB色相順"};

// The offscreen platform cannot raise a window and says so at every opening of the chart.
QtMessageHandler g_testHandler = nullptr;
void dropRaiseNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != u"This plugin does not support raise()")
        g_testHandler(type, context, message);
}

// The chart's controls, found by their object names.
struct ChartParts
{
    ChartWindow *window = nullptr;
    std::array<QPushButton *, 3> sortButtons {};
    QPushButton *gridSwitch = nullptr;
    QPushButton *closeButton = nullptr;
    QWidget *viewport = nullptr;
    QWidget *namedGrid = nullptr;
    QWidget *webSafeGrid = nullptr;
    std::vector<ChartCell *> namedCells;
    std::vector<ChartCell *> webSafeCells;
    QScrollBar *scrollBar = nullptr;
};

std::vector<ChartCell *> cellsNamed(const ChartWindow *window, const QString &name, int count)
{
    std::vector<ChartCell *> cells;
    for (int k = 0; k < count; ++k) {
        if (auto *cell = window->findChild<ChartCell *>(name + QString::number(k)))
            cells.push_back(cell);
    }
    return cells;
}

// Every part there, or no window at all.
ChartParts partsOf(ChartWindow *window)
{
    ChartParts parts;
    if (!window)
        return parts;
    for (int i = 0; i < 3; ++i)
        parts.sortButtons[i] = window->findChild<QPushButton *>(QStringLiteral("sortButton%1").arg(i));
    parts.gridSwitch = window->findChild<QPushButton *>(QStringLiteral("gridSwitch"));
    parts.closeButton = window->findChild<QPushButton *>(QStringLiteral("closeButton"));
    parts.viewport = window->findChild<QWidget *>(QStringLiteral("viewport"));
    parts.namedGrid = window->findChild<QWidget *>(QStringLiteral("namedGrid"));
    parts.webSafeGrid = window->findChild<QWidget *>(QStringLiteral("webSafeGrid"));
    parts.namedCells = cellsNamed(window, QStringLiteral("namedCell"), 140);
    parts.webSafeCells = cellsNamed(window, QStringLiteral("webSafeCell"), 216);
    parts.scrollBar = window->findChild<QScrollBar *>(QStringLiteral("scrollBar"));
    const bool complete = parts.sortButtons[0] && parts.sortButtons[1] && parts.sortButtons[2] && parts.gridSwitch
        && parts.closeButton && parts.viewport && parts.namedGrid && parts.webSafeGrid && parts.namedCells.size() == 140
        && parts.webSafeCells.size() == 216 && parts.scrollBar;
    if (!complete)
        parts.window = nullptr;
    else
        parts.window = window;
    return parts;
}

// The mixer's colour as its swatch shows it, inside the swatch's edge.
QColor swatchColor(const testing::WindowFixture &f)
{
    QWidget *swatch = f.swatch();
    return swatch ? swatch->grab().toImage().pixelColor(4, 4) : QColor();
}

QStringList texts(const std::vector<ChartCell *> &cells)
{
    QStringList list;
    for (const ChartCell *cell : cells)
        list << cell->text();
    return list;
}

ChartCell *cellShowing(const std::vector<ChartCell *> &cells, const QString &text)
{
    for (ChartCell *cell : cells) {
        if (cell->text() == text)
            return cell;
    }
    return nullptr;
}

// The window as it is on the screen once the repaints it has asked for are done: on the offscreen
// platform, the screen's picture of a window is its backing store. QWidget::grab() would not do:
// it paints every widget afresh, and so shows the cells right even where the window never
// repainted them.
QImage shownOnScreen(QWidget *window)
{
    QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

class TestChartWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void geometry_data();
    void geometry();
    void opensAsLaidOut();
    void opensClearOfTheMixer_data();
    void opensClearOfTheMixer();
    void opensClearOfThePreview();
    void sortButtons_data();
    void sortButtons();
    void everySortRepaintsEveryCell();
    void textColours_data();
    void textColours();
    void webSafeGrid();
    void scrolling();
    void thumbDragMovesBothGrids();
    void switchGrids_data();
    void switchGrids();
    void clickAdoptsColour_data();
    void clickAdoptsColour();
    void cellTextCanBeSelectedAndCopied();
    void closeAndReopen_data();
    void closeAndReopen();
    void wheelScrollsTheCells_data();
    void wheelScrollsTheCells();
    void focusScrollsTheCellIntoView_data();
    void focusScrollsTheCellIntoView();

private:
    ChartParts openChart();

    testing::WindowFixture m_f;
};

void TestChartWindow::initTestCase()
{
    g_testHandler = qInstallMessageHandler(dropRaiseNotice);
}

void TestChartWindow::init()
{
    m_f.setUp();
    m_f.loadedMixer()->setChartFactory(chartWindowFor);
}

// The mixer goes first and takes the chart with it.
void TestChartWindow::cleanup()
{
    m_f.tearDown();
}

// Opens the chart as the mixer's chart button does.
ChartParts TestChartWindow::openChart()
{
    m_f.mixer()->openChart();
    return partsOf(qobject_cast<ChartWindow *>(m_f.mixer()->chart()));
}

void TestChartWindow::geometry_data()
{
    // Pixels relative to each control's parent, at 15 twips per pixel.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // clang-format off
    QTest::newRow("name order button") << "sortButton0" << QRect(0, 0, 129, 21);
    QTest::newRow("brightness order button") << "sortButton1" << QRect(129, 0, 128, 21);
    QTest::newRow("hue order button") << "sortButton2" << QRect(258, 0, 128, 21);
    QTest::newRow("switch button") << "gridSwitch" << QRect(392, 0, 68, 21);
    QTest::newRow("close button") << "closeButton" << QRect(460, 0, 68, 21);
    QTest::newRow("viewport") << "viewport" << QRect(0, 22, 517, 381);
    QTest::newRow("named grid") << "namedGrid" << QRect(0, 0, 513, 737);
    QTest::newRow("web-safe grid") << "webSafeGrid" << QRect(0, 0, 513, 758);
    QTest::newRow("scroll bar") << "scrollBar" << QRect(512, 20, 17, 381);
    QTest::newRow("first named cell") << "namedCell0" << QRect(0, 0, 129, 21);
    QTest::newRow("second column") << "namedCell1" << QRect(129, 0, 129, 21);
    QTest::newRow("second row") << "namedCell4" << QRect(0, 21, 129, 21);
    QTest::newRow("last named cell, fourth column") << "namedCell139" << QRect(387, 714, 129, 21);
    QTest::newRow("first web-safe cell") << "webSafeCell0" << QRect(0, 0, 85, 22);
    QTest::newRow("web-safe second column") << "webSafeCell1" << QRect(85, 0, 85, 22);
    QTest::newRow("web-safe fourth column") << "webSafeCell3" << QRect(256, 0, 85, 22);
    QTest::newRow("web-safe second row overlaps the first") << "webSafeCell6" << QRect(0, 21, 85, 22);
    QTest::newRow("last web-safe cell") << "webSafeCell215" << QRect(427, 735, 85, 22);
    // clang-format on
}

void TestChartWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    const ChartParts chart = openChart();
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
    QCOMPARE(chart.window->minimumSize(), chart.window->maximumSize());
    QCOMPARE(chart.window->windowType(), Qt::Tool);
    QVERIFY(!(chart.window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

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
    for (ChartCell *cell :
        {chart.namedCells[0], chart.namedCells[139], chart.webSafeCells[0], chart.webSafeCells[215]}) {
        QCOMPARE(cell->toolTip(), QStringLiteral("ドラッグで色名取得可"));
        QCOMPARE(cell->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(cell->font().pointSizeF(), 9.75);
        QCOMPARE(cell->cursor().shape(), Qt::ArrowCursor);
    }
    QVERIFY(!chart.namedGrid->isHidden());
    QVERIFY(chart.webSafeGrid->isHidden());
    QCOMPARE(chart.scrollBar->value(), 0);
    QCOMPARE(chart.scrollBar->maximum(), 356);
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
    form->move(screen.right() + 1 - form->frameGeometry().width(), screen.top());
    form->show();
    form->togglePreview();
    QWidget *preview = form->preview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    const QRect previewFrame = preview->frameGeometry();
    const QRect mixer = form->frameGeometry();
    QCOMPARE(previewFrame.right() + 1, mixer.left());
    const ChartParts opened = openChart();
    QVERIFY(opened.window);
    QVERIFY(QTest::qWaitForWindowExposed(opened.window));
    const QRect placed = opened.window->frameGeometry();
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString frames
        = QStringLiteral("chart %1, preview %2, mixer %3").arg(where(placed), where(previewFrame), where(mixer));
    QVERIFY2(screen.contains(placed), qPrintable(frames));
    QVERIFY2(!placed.intersects(previewFrame), qPrintable(frames));
    QVERIFY2(!placed.intersects(mixer), qPrintable(frames));
}

void TestChartWindow::sortButtons_data()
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

void TestChartWindow::sortButtons()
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

void TestChartWindow::everySortRepaintsEveryCell()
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

void TestChartWindow::textColours_data()
{
    QTest::addColumn<QList<int>>("clicks");
    // clang-format off
    QTest::newRow("on opening") << QList<int> {};
    QTest::newRow("after the hue order") << QList<int> {2};
    // clang-format on
}

void TestChartWindow::textColours()
{
    QFETCH(QList<int>, clicks);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    for (int index : clicks)
        QTest::mouseClick(chart.sortButtons[index], Qt::LeftButton);
    // The 28 colours with a channel average of 96 or less, wherever the order puts them.
    const QStringList darkest {"black", "blue", "brown", "darkblue", "darkcyan", "darkgreen", "darkmagenta",
        "darkolivegreen", "darkred", "darkslateblue", "darkslategray", "firebrick", "forestgreen", "green", "indigo",
        "lime", "maroon", "mediumblue", "midnightblue", "navy", "olive", "olivedrab", "purple", "red", "saddlebrown",
        "seagreen", "sienna", "teal"};
    QStringList white;
    for (const ChartCell *cell : chart.namedCells) {
        QVERIFY(cell->textColor() == Qt::white || cell->textColor() == Qt::black);
        if (cell->textColor() == Qt::white)
            white << cell->text();
    }
    white.sort();
    QCOMPARE(white, darkest);
    const ChartCell *sienna = cellShowing(chart.namedCells, QStringLiteral("sienna"));
    QVERIFY(sienna);
    QCOMPARE(sienna->color(), QColor(160, 82, 45));
    QCOMPARE(sienna->textColor(), QColor(Qt::white));
    const ChartCell *crimson = cellShowing(chart.namedCells, QStringLiteral("crimson"));
    QVERIFY(crimson);
    QCOMPARE(crimson->textColor(), QColor(Qt::black));
}

void TestChartWindow::webSafeGrid()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    const QStringList shown = texts(chart.webSafeCells);
    QCOMPARE(
        shown.mid(0, 7), (QStringList {"#000000", "#000033", "#000066", "#000099", "#0000CC", "#0000FF", "#003300"}));
    QCOMPARE(shown.last(), QStringLiteral("#FFFFFF"));
    QCOMPARE(chart.webSafeCells[44]->color(), QColor(51, 51, 102));
    const QColor boxText = chart.webSafeCells[0]->palette().color(QPalette::Text);
    int white = 0;
    for (const ChartCell *cell : chart.webSafeCells) {
        const QColor c = cell->color();
        const bool dark = c.red() + c.green() + c.blue() <= 204;
        QCOMPARE(cell->textColor(), dark ? QColor(Qt::white) : boxText);
        white += dark;
    }
    QCOMPARE(white, 35);
}

void TestChartWindow::scrolling()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QScrollBar *bar = chart.scrollBar;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), 21);
    QCOMPARE(chart.namedGrid->y(), -21);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(bar->value(), 210);
    QCOMPARE(chart.namedGrid->y(), -210);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(bar->value(), 356);
    QCOMPARE(chart.namedGrid->y(), -356);
    QCOMPARE(chart.namedGrid->geometry().bottom(), chart.viewport->height() - 1);
    QCOMPARE(chart.webSafeGrid->y(), 0);

    QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(bar->value(), 377);
    QCOMPARE(chart.webSafeGrid->y(), -377);
    QCOMPARE(chart.webSafeGrid->geometry().bottom(), chart.viewport->height() - 1);
}

void TestChartWindow::thumbDragMovesBothGrids()
{
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QScrollBar *bar = chart.scrollBar;
    bar->setSliderDown(true);
    bar->setSliderPosition(189);
    QCOMPARE(chart.namedGrid->y(), -189);
    QCOMPARE(chart.webSafeGrid->y(), -189);
    bar->setSliderDown(false);
    QCOMPARE(bar->value(), 189);
    QCOMPARE(chart.namedGrid->y(), -189);
}

void TestChartWindow::switchGrids_data()
{
    // The bar's value before the first switch, how many switches, and whether Esc does them.
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<int>("switches");
    QTest::addColumn<bool>("escape");
    // clang-format off
    QTest::newRow("to the web-safe grid with the bar away from 0") << 189 << 1 << false;
    QTest::newRow("back to a grid left scrolled, the bar already at 0") << 189 << 2 << false;
    QTest::newRow("Esc, the bar at 0") << 0 << 1 << true;
    QTest::newRow("Esc twice after a thumb drag") << -189 << 2 << true;
    // clang-format on
}

void TestChartWindow::switchGrids()
{
    QFETCH(int, scrolled);
    QFETCH(int, switches);
    QFETCH(bool, escape);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    QTest::mouseClick(chart.sortButtons[2], Qt::LeftButton);
    const QStringList hueOrder = texts(chart.namedCells);
    if (scrolled > 0) {
        chart.scrollBar->setValue(scrolled);
    } else if (scrolled < 0) {
        chart.scrollBar->setSliderDown(true);
        chart.scrollBar->setSliderPosition(-scrolled);
        chart.scrollBar->setSliderDown(false);
    }
    for (int i = 0; i < switches; ++i) {
        if (escape)
            QTest::keyClick(chart.namedCells[7], Qt::Key_Escape);
        else
            QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    }
    const bool named = switches % 2 == 0;
    QCOMPARE(chart.namedGrid->isHidden(), !named);
    QCOMPARE(chart.webSafeGrid->isHidden(), named);
    QCOMPARE(chart.scrollBar->value(), 0);
    QCOMPARE((named ? chart.namedGrid : chart.webSafeGrid)->y(), 0);
    QCOMPARE(chart.scrollBar->maximum(), named ? 356 : 377);
    QCOMPARE(chart.gridSwitch->text(), named ? QStringLiteral("216色") : QStringLiteral("140色"));
    for (QPushButton *button : chart.sortButtons)
        QCOMPARE(button->isEnabled(), named);
    QCOMPARE(texts(chart.namedCells), hueOrder);
}

void TestChartWindow::clickAdoptsColour_data()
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

void TestChartWindow::clickAdoptsColour()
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

void TestChartWindow::cellTextCanBeSelectedAndCopied()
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
    QPointer<ChartWindow> closing = chart.window;
    QTest::mouseClick(chart.sortButtons[2], Qt::LeftButton);
    QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    chart.scrollBar->setValue(42);
    if (how == u"button")
        QTest::mouseClick(chart.closeButton, Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(chart.webSafeCells[3], Qt::Key_Return);
    else
        chart.window->close();
    QTRY_VERIFY(closing.isNull());

    const ChartParts again = openChart();
    QVERIFY(again.window);
    QCOMPARE(texts(again.namedCells).mid(0, 3), (QStringList {"aliceblue", "antiquewhite", "aqua"}));
    QCOMPARE(again.sortButtons[0]->text(), QStringLiteral("> HTML色名順 <"));
    QVERIFY(!again.namedGrid->isHidden());
    QCOMPARE(again.scrollBar->value(), 0);
    QCOMPARE(again.gridSwitch->text(), QStringLiteral("216色"));
}

void TestChartWindow::wheelScrollsTheCells_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("turns"); // eighths of a degree, negative toward the user
    QTest::addColumn<int>("value");
    // clang-format off
    QTest::newRow("a notch down, three rows") << 0 << QList<int> {-120} << 63;
    QTest::newRow("two notches down") << 0 << QList<int> {-120, -120} << 126;
    QTest::newRow("a notch up back to the top") << 63 << QList<int> {120} << 0;
    QTest::newRow("up at the top stays") << 0 << QList<int> {120} << 0;
    QTest::newRow("down near the end stops at the end") << 333 << QList<int> {-120} << 356;
    QTest::newRow("two half notches make one") << 0 << QList<int> {-60, -60} << 63;
    QTest::newRow("one half notch does nothing") << 21 << QList<int> {-60} << 21;
    // clang-format on
}

void TestChartWindow::wheelScrollsTheCells()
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
    const ChartCell *expected = chart.namedCells[size_t(4 * ((value + 10) / 21))];
    const QColor seen = shown.pixelColor(firstCell * shown.devicePixelRatio());
    QVERIFY2(seen == expected->color() || seen == expected->textColor(), qPrintable(expected->text()));
}

void TestChartWindow::focusScrollsTheCellIntoView_data()
{
    QTest::addColumn<bool>("webSafe");
    QTest::addColumn<int>("scrolled");
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("focused");
    // clang-format off
    QTest::newRow("down past the viewport's last row") << false << 0 << 0 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 80;
    QTest::newRow("right off the end of a row goes on in the next") << false << 0 << 71 << QList<int> {Qt::Key_Right} << 72;
    QTest::newRow("up above the viewport") << false << 356 << 100 << QList<int> {Qt::Key_Up} << 96;
    QTest::newRow("left at the first cell stays") << false << 0 << 0 << QList<int> {Qt::Key_Left} << 0;
    QTest::newRow("Tab into the next cell below the viewport") << false << 0 << 71 << QList<int> {Qt::Key_Tab} << 72;
    QTest::newRow("Shift+Tab back to a cell scrolled away") << false << 356 << 1 << QList<int> {Qt::Key_Backtab} << 0;
    QTest::newRow("web-safe, down to the last row") << true << 0 << 5 << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 215;
    // clang-format on
}

void TestChartWindow::focusScrollsTheCellIntoView()
{
    QFETCH(bool, webSafe);
    QFETCH(int, scrolled);
    QFETCH(int, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, focused);
    const ChartParts chart = openChart();
    QVERIFY(chart.window);
    chart.window->show();
    QVERIFY(QTest::qWaitForWindowActive(chart.window));
    if (webSafe)
        QTest::mouseClick(chart.gridSwitch, Qt::LeftButton);
    const std::vector<ChartCell *> &cells = webSafe ? chart.webSafeCells : chart.namedCells;
    cells[size_t(from)]->setFocus(Qt::OtherFocusReason);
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
    for (int x = topLeft.x(); x < topLeft.x() + cell->width() - 4; ++x) {
        const QColor c = shown.pixelColor(QPoint(x, topLeft.y()) * shown.devicePixelRatio());
        black |= c == Qt::black;
        white |= c == Qt::white;
    }
    QVERIFY(black && white);
}

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
