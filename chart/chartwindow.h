// SPDX-License-Identifier: MIT
#pragma once

#include "chart/chartcell.h"
#include "core/namedcolortable.h"
#include "widgets/colorbox.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPushButton;
class QScrollBar;

namespace tintavo {

// The colour chart: the 140 named colours in name, brightness or hue order, and the 216 web-safe
// colours in their place when switched to. A click on a cell hands out its colour (colorChosen).
// The window builds everything when it is made and deletes itself when closed.
class ChartWindow : public QWidget
{
    Q_OBJECT
public:
    // The window the chart opens beside: the chart opens on its screen, takes its frame for its own
    // until the window manager has framed the chart, and keeps clear of the outer frames it is
    // given (that window's first), which stay on top of it.
    struct Beside
    {
        const QWidget *window = nullptr;
        std::function<QList<QRect>()> framesToKeepClear;
    };

    explicit ChartWindow(Beside beside, QWidget *parent = nullptr);

    // The named colours in the order the cells show them: named cell k shows record k.
    const NamedColorTable &colorTable() const { return m_table; }

Q_SIGNALS:
    // A click on a cell, or Space in it: its colour is to become the current one.
    void colorChosen(const QColor &color);
    // Ctrl+V: the clipboard's colour text is to become the current colour.
    void pasteRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildControls();
    void buildCells();
    ChartCell *makeCell(QWidget *grid, const QString &name, int index, QSize sizeTwips);
    // Opens beside the window it was given, with the frame the window manager puts around the chart.
    void placeBeside(const QMargins &frame);

    void showOrder(SortOrder order);
    void adoptNamedCell(int index);
    void adoptWebSafeCell(int index);
    void adoptColor(const QColor &color);
    void switchGrid();
    void scrollToValue();
    void followThumb();
    // Scrolls the shown grid so that the whole of `cell` is in the viewport.
    void scrollIntoView(const ChartCell *cell);
    // An arrow key in a cell moves the focus to its neighbour in the grid; false for other keys.
    bool moveFocusByArrow(int key);

    Beside m_beside;
    NamedColorTable m_table;
    bool m_placedWithOwnFrame = false;

    std::array<QPushButton *, 3> m_sortButtons {};
    QPushButton *m_gridSwitch = nullptr;
    QPushButton *m_closeButton = nullptr;
    // The viewport's two grids stand in it at the same place, one of them hidden.
    ColorBox *m_viewport = nullptr;
    ColorBox *m_namedGrid = nullptr;
    ColorBox *m_webSafeGrid = nullptr;
    std::vector<ChartCell *> m_namedCells;
    std::vector<ChartCell *> m_webSafeCells;
    QScrollBar *m_scrollBar = nullptr;
    // What is left of a wheel turn smaller than a notch, in eighths of a degree.
    int m_wheelRest = 0;
};

} // namespace tintavo
