// SPDX-License-Identifier: MIT
#pragma once
// What the colour chart's window tests share: the chart's controls found by their object names,
// the chart opened from a real mixer as its chart button does, and what the screen shows of it.

#include "chart/chartwindow.h"
#include "fixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <array>
#include <vector>

namespace tintavo::testing {

// The offscreen platform cannot raise a window and says so at every opening of the chart.
inline QtMessageHandler g_testHandler = nullptr;
inline void dropRaiseNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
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

inline std::vector<ChartCell *> cellsNamed(const ChartWindow *window, const QString &name, int count)
{
    std::vector<ChartCell *> cells;
    for (int k = 0; k < count; ++k) {
        if (auto *cell = window->findChild<ChartCell *>(name + QString::number(k)))
            cells.push_back(cell);
    }
    return cells;
}

// Every part there, or no window at all.
inline ChartParts partsOf(ChartWindow *window)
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
inline QColor swatchColor(const testing::WindowFixture &f)
{
    QWidget *swatch = f.swatch();
    return swatch ? swatch->grab().toImage().pixelColor(4, 4) : QColor();
}

inline QStringList texts(const std::vector<ChartCell *> &cells)
{
    QStringList list;
    for (const ChartCell *cell : cells)
        list << cell->text();
    return list;
}

inline ChartCell *cellShowing(const std::vector<ChartCell *> &cells, const QString &text)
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
inline QImage shownOnScreen(QWidget *window)
{
    QCoreApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage();
}

// Call from the test's initTestCase().
inline void dropRaiseNotices()
{
    g_testHandler = qInstallMessageHandler(dropRaiseNotice);
}

// A mixer loaded from an empty settings file, its chart made as the start makes it.
class ChartFixture : public WindowFixture
{
public:
    // Call from the test's init().
    void setUp()
    {
        WindowFixture::setUp();
        loadedMixer()->setChartFactory(chartWindowFor);
    }

    // Opens the chart as the mixer's chart button does.
    ChartParts openChart()
    {
        mixer()->openChart();
        return partsOf(qobject_cast<ChartWindow *>(mixer()->chart()));
    }
};

} // namespace tintavo::testing
