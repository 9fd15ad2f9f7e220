// SPDX-License-Identifier: MIT
// bench_inproc's figures of the windows the mixer opens: the preview, the chart and the help window.
#include "app/windowwiring.h"
#include "bench/inproc.h"
#include "chart/chartwindow.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"

#include <QImage>
#include <QPushButton>
#include <QScreen>

namespace inproc {

namespace {

// Whether the chart on the screen shows each named cell it lets be seen in the colour of the
// record the cell holds: read from the X server, a point of each cell's face that no text covers.
// The grab holds the window's device pixels: at a scale other than 1 each point is scaled to them.
bool chartShowsItsTable(tintavo::ChartWindow *chart)
{
    const QImage screen = chart->screen()->grabWindow(chart->winId()).toImage();
    const qreal dpr = chart->devicePixelRatio();
    const auto *viewportWidget = chart->findChild<QWidget *>(QStringLiteral("viewport"));
    if (!viewportWidget)
        return false;
    const QRect viewport = viewportWidget->geometry() & chart->rect();
    for (int k = 0; k < tintavo::NamedColorTable::kCount; ++k) {
        const auto *cell = chart->findChild<QWidget *>(QStringLiteral("namedCell%1").arg(k));
        if (!cell)
            return false;
        const QPoint face = cell->mapTo(chart, QPoint(2, 2));
        if (!viewport.contains(face))
            continue;
        const tintavo::ColorRecord &r = chart->colorTable()[k];
        if (screen.pixelColor((QPointF(face) * dpr).toPoint()) != QColor(r.red, r.green, r.blue))
            return false;
    }
    return true;
}

} // namespace

void benchPreview(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> show, hide;
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        mixer.togglePreview();
        show.push_back(microseconds(t0, Clock::now()));
        settle();
        t0 = Clock::now();
        mixer.togglePreview();
        hide.push_back(microseconds(t0, Clock::now()));
        settle();
    }
    print("preview_show", show);
    print("preview_hide", hide);
}

void benchChart(tintavo::MixerWindow &mixer, int reps)
{
    using tintavo::ChartWindow;
    std::vector<double> open, drawn;
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        auto *chart = tintavo::chartWindowFor(&mixer);
        const auto t1 = Clock::now();
        open.push_back(microseconds(t0, t1));
        // The first frame, drawn off the screen so that no window manager latency is in it.
        chart->show();
        QCoreApplication::sendPostedEvents();
        QImage frame(chart->size(), QImage::Format_RGB32);
        chart->render(&frame);
        drawn.push_back(microseconds(t0, Clock::now()));
        delete chart;
        settle();
    }
    print("chart_open", open);
    print("chart_open_drawn", drawn);

    auto *chart = tintavo::chartWindowFor(&mixer);
    // Below the scene and left of the mixer, so that no window of ours covers the cells that the
    // check after the sorts reads from the screen.
    chart->move(0, 320);
    chart->show();
    if (!waitExposed(chart, 5000))
        note("chart_sort", "the chart window was not exposed within 5 s; sorts timed unexposed");
    // Let the window manager frame and place it before anything is read from the screen.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(4);
    }
    // Through the buttons, as a click does: the handlers are the window's own. The repaint timed
    // is the one the sort asks for, run as the event loop runs it next; a window-wide repaint()
    // would leave out whatever Qt leaves out of it, and once timed a repaint that drew no cell.
    std::vector<double> sort[3], sortPainted[3];
    bool shown[3] = {true, true, true};
    // Found before the timing, so that only the clicks are timed.
    QPushButton *sortButtons[3] = {};
    for (int order = 0; order < 3; ++order)
        sortButtons[order] = chart->findChild<QPushButton *>(QStringLiteral("sortButton%1").arg(order));
    auto *gridSwitch = chart->findChild<QPushButton *>(QStringLiteral("gridSwitch"));
    if (!sortButtons[0] || !sortButtons[1] || !sortButtons[2] || !gridSwitch) {
        note("chart", "the chart's buttons were not found by their names");
        delete chart;
        return;
    }
    for (int i = 0; i < reps; ++i) {
        for (int order : {1, 2, 0}) {
            const auto t0 = Clock::now();
            sortButtons[order]->click();
            const auto t1 = Clock::now();
            QCoreApplication::sendPostedEvents(chart, QEvent::UpdateRequest);
            const auto t2 = Clock::now();
            sort[order].push_back(microseconds(t0, t1));
            sortPainted[order].push_back(microseconds(t0, t2));
            settle();
            if (i == 0 || i == reps - 1)
                shown[order] = shown[order] && chartShowsItsTable(chart);
        }
    }
    for (int order = 0; order < 3; ++order) {
        const std::string name = "chart_sort_" + std::to_string(order);
        print(name.c_str(), sort[order]);
        if (shown[order])
            print((name + "_painted").c_str(), sortPainted[order]);
        else
            note((name + "_painted").c_str(), "after the sort the screen did not show the cells in their new order");
    }

    std::vector<double> toWeb, toNamed, toWebPainted, toNamedPainted;
    for (int i = 0; i < reps; ++i) {
        for (int leg = 0; leg < 2; ++leg) {
            const auto t0 = Clock::now();
            gridSwitch->click();
            const auto t1 = Clock::now();
            QCoreApplication::sendPostedEvents(chart, QEvent::UpdateRequest);
            const auto t2 = Clock::now();
            (leg == 0 ? toWeb : toNamed).push_back(microseconds(t0, t1));
            (leg == 0 ? toWebPainted : toNamedPainted).push_back(microseconds(t0, t2));
            settle();
        }
    }
    print("chart_grid_to_web", toWeb);
    print("chart_grid_to_web_painted", toWebPainted);
    print("chart_grid_to_named", toNamed);
    print("chart_grid_to_named_painted", toNamedPainted);
    delete chart;
    settle();
}

void benchHelp(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> open;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = Clock::now();
        auto *help = tintavo::helpWindowFor(&mixer);
        help->show();
        QCoreApplication::sendPostedEvents();
        open.push_back(microseconds(t0, Clock::now()));
        delete help;
        settle();
    }
    print("help_open", open);
}

} // namespace inproc
