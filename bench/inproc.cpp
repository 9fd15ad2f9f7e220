// SPDX-License-Identifier: MIT
// In-process timings of the windows on the real X server that DISPLAY names.
//   bench_inproc [--quick]
// Prints one JSON object a line: {"figure": ..., "unit": "us", "n": ..., "median": ..., "p99": ...}
// and for figures with a reference its figures as "ref_median" and "ref_p99". Each figure is
// many repetitions of one call on a shown, exposed mixer, with a settings home of its own.
#include "app/windowwiring.h"
#include "chart/chartwindow.h"
#include "help/helpwindow.h"
#include "mixer/csscolor.h"
#include "mixer/mixerwindow.h"
#include "platform/screenreader.h"
#include "platform/settingsstore.h"
#include "platform/x11/xcbscreenreader.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

struct Stats
{
    size_t n = 0;
    double median = 0;
    double p99 = 0;
    double min = 0;
    double max = 0;
    double mean = 0;
};

Stats stats(std::vector<double> samples)
{
    Stats s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.n = samples.size();
    s.median = s.n % 2 ? samples[s.n / 2] : (samples[s.n / 2 - 1] + samples[s.n / 2]) / 2;
    s.p99 = samples[std::min(s.n - 1, size_t(double(s.n) * 0.99))];
    s.min = samples.front();
    s.max = samples.back();
    double sum = 0;
    for (double v : samples)
        sum += v;
    s.mean = sum / double(s.n);
    return s;
}

void print(const char *figure, const std::vector<double> &samples, const std::vector<double> *reference = nullptr,
    const char *referenceName = nullptr)
{
    const Stats s = stats(samples);
    std::printf("{\"figure\":\"%s\",\"unit\":\"us\",\"n\":%zu,\"median\":%.3f,\"p99\":%.3f,\"min\":%.3f,\"max\":%.3f,"
                "\"mean\":%.3f",
        figure, s.n, s.median, s.p99, s.min, s.max, s.mean);
    if (reference) {
        const Stats r = stats(*reference);
        std::printf(",\"ref\":\"%s\",\"ref_n\":%zu,\"ref_median\":%.3f,\"ref_p99\":%.3f,\"ref_min\":%.3f",
            referenceName, r.n, r.median, r.p99, r.min);
    }
    std::printf("}\n");
    std::fflush(stdout);
}

void printRate(const char *figure, double perSecond, size_t n, double seconds)
{
    std::printf("{\"figure\":\"%s\",\"unit\":\"per_s\",\"n\":%zu,\"seconds\":%.3f,\"value\":%.1f}\n", figure, n,
        seconds, perSecond);
    std::fflush(stdout);
}

void note(const char *figure, const char *text)
{
    std::printf("{\"figure\":\"%s\",\"note\":\"%s\"}\n", figure, text);
    std::fflush(stdout);
}

bool waitExposed(QWidget *w, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed())) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    QCoreApplication::processEvents();
    return true;
}

// Lets the toolkit paint and flush what the timed calls left pending, outside the timing.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void sendMouse(QWidget *target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A picture of many colours for the picker to pass over, so that each sample differs from the
// last and the mixer has to redraw as it does when a user drags over a photograph.
class Scene : public QWidget
{
public:
    Scene()
    {
        setWindowTitle(QStringLiteral("bench scene"));
        setFixedSize(256, 256);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage image(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x)
                image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) & 255));
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

struct X11
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;

    void warp(int x, int y) const { xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y)); }
    // The floor of a pick: one pixel of the root read with one request and its reply.
    bool getImage(int x, int y) const
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
        const bool ok = reply != nullptr;
        std::free(reply);
        return ok;
    }
    bool queryPointer() const
    {
        xcb_query_pointer_reply_t *reply
            = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
        const bool ok = reply != nullptr;
        std::free(reply);
        return ok;
    }
};

QLabel *channelValue(tintavo::MixerWindow &mixer, int channel)
{
    return mixer.findChild<QLabel *>(QStringLiteral("channelValue%1").arg(channel));
}

// The captions of the i-th colour of the run, as an edit sets them.
tintavo::ChannelCaptions captionsOf(int i)
{
    return {QString::number(i & 255), QString::number((i * 7) & 255), QString::number((i * 13) & 255)};
}

// The system's screen reader, with the pointer's place handed in when the benchmark knows it, as a
// motion event carries it.
std::optional<QPoint> g_knownPointer;
class KnownPointerReader final : public tintavo::platform::ScreenReader
{
public:
    KnownPointerReader() : m_system(tintavo::platform::createSystemScreenReader()) { }
    bool canRead() const override { return m_system->canRead(); }
    std::optional<QRect> screenRect() const override { return m_system->screenRect(); }
    std::optional<QImage> block(const QRect &deviceRect) override { return m_system->block(deviceRect); }
    bool readBlock(const QRect &deviceRect, QImage *pixels) override { return m_system->readBlock(deviceRect, pixels); }
    QPoint pointerPosition() override
    {
        if (g_knownPointer)
            return *g_knownPointer;
        m_system->trackPointer(m_tracked);
        return m_system->pointerPosition();
    }
    bool nudgePointer(const QPoint &delta) override
    {
        m_tracked.reset();
        return m_system->nudgePointer(delta);
    }

private:
    std::unique_ptr<tintavo::platform::ScreenReader> m_system;
};

void benchSetColor(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        const tintavo::ChannelCaptions captions = captionsOf(i);
        const auto t0 = Clock::now();
        mixer.colorModel()->setCaptions(captions);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    print("set_color", samples);

    // The same, each followed by the repaint it causes, as a user sees it.
    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        const tintavo::ChannelCaptions captions = captionsOf(i + 1);
        const auto t0 = Clock::now();
        mixer.colorModel()->setCaptions(captions);
        mixer.repaint();
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
    }
    print("set_color_painted", samples);
}

// The swatch's tooltip names the nearest named colour. It is worked out when the tooltip shows,
// not at each change of colour; nearest_named is what each change would cost if it were worked out
// there, swatch_tooltip a rest of the pointer on the swatch after a change of colour.
void benchSwatchToolTip(tintavo::MixerWindow &mixer, int reps)
{
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        const int red = i & 255;
        const int green = (i * 7) & 255;
        const int blue = (i * 13) & 255;
        const auto t0 = Clock::now();
        const QString text = tintavo::nearestNamedText(tintavo::nearestNamedColor(red, green, blue));
        const auto t1 = Clock::now();
        if (text.isEmpty())
            std::abort();
        samples.push_back(microseconds(t0, t1));
    }
    print("nearest_named", samples);

    QWidget *swatch = mixer.findChild<QWidget *>(QStringLiteral("swatch"));
    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        mixer.colorModel()->setCaptions(captionsOf(i));
        const QPoint at(3, 3);
        QHelpEvent rest(QEvent::ToolTip, at, swatch->mapToGlobal(at));
        const auto t0 = Clock::now();
        QApplication::sendEvent(swatch, &rest);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    QToolTip::hideText();
    settle();
    print("swatch_tooltip", samples);
}

void benchBarDrag(tintavo::MixerWindow &mixer, int reps)
{
    QLabel *bar = channelValue(mixer, 0);
    const qreal y = bar->height() / 2.0;
    sendMouse(bar, QEvent::MouseButtonPress, QPointF(10, y), Qt::LeftButton, Qt::LeftButton);
    std::vector<double> samples;
    samples.reserve(size_t(reps));
    for (int i = 0; i < reps; ++i) {
        // Values from 1 to 255 and back, so that each move changes the value.
        const int step = i % 510;
        const qreal x = 1 + (step < 255 ? step : 509 - step);
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(bar, &event);
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
        if (i % 16 == 0)
            settle();
    }
    print("bar_drag_move", samples);

    samples.clear();
    for (int i = 0; i < reps / 10; ++i) {
        const qreal x = 1 + (i % 254);
        QMouseEvent event(QEvent::MouseMove, QPointF(x, y), bar->mapToGlobal(QPointF(x, y)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        const auto t0 = Clock::now();
        QCoreApplication::sendEvent(bar, &event);
        mixer.repaint();
        const auto t1 = Clock::now();
        samples.push_back(microseconds(t0, t1));
    }
    print("bar_drag_move_painted", samples);
    sendMouse(bar, QEvent::MouseButtonRelease, QPointF(10, y), Qt::LeftButton, Qt::NoButton);
    settle();
}

void benchPick(tintavo::MixerWindow &mixer, const X11 &x11, QPoint scene, int reps, double rateSeconds)
{
    std::function<QPoint(int)> place = [&](int i) {
        const QPoint p = scene + QPoint((i * 37) & 255, (i * 11) & 255);
        x11.warp(p.x(), p.y());
        return p;
    };
    // Warm the connection and the mixer's paths once.
    for (int i = 0; i < 50; ++i) {
        place(i);
        mixer.sampleUnderPointer();
        settle();
    }

    // Each timed call starts on a quiet connection: the repaint the last sample caused has been
    // drawn and the server has caught up with the pointer's move, so that neither call of a pair
    // pays for the other's leftovers. The order turns every pair.
    std::vector<double> sample, reference, pointer;
    const auto quiet = [&] {
        settle();
        x11.queryPointer();
    };
    const auto timed = [](auto &&call) {
        const auto t0 = Clock::now();
        call();
        return microseconds(t0, Clock::now());
    };
    const auto pairs = [&](int count) {
        sample.clear();
        reference.clear();
        for (int i = 0; i < count; ++i) {
            const QPoint p = place(i);
            for (int leg = 0; leg < 2; ++leg) {
                quiet();
                if ((leg + i) % 2 == 0)
                    sample.push_back(timed([&] { mixer.sampleUnderPointer(); }));
                else
                    reference.push_back(timed([&] { x11.getImage(p.x(), p.y()); }));
            }
            quiet();
            pointer.push_back(timed([&] { x11.queryPointer(); }));
        }
    };
    pairs(reps);
    print("get_color", sample, &reference, "xcb_get_image 1x1 of the root");
    print("x_round_trip", pointer);

    // The same samples with the pointer's place handed in, as a motion event carries it: what a
    // sample costs without asking the server where the pointer is.
    const auto placeKnown = place;
    place = [&](int i) {
        g_knownPointer = placeKnown(i);
        return *g_knownPointer;
    };
    pairs(reps);
    g_knownPointer.reset();
    place = placeKnown;
    print("get_color_known_pointer", sample, &reference, "xcb_get_image 1x1 of the root");

    // A pick in progress, then a drag over the scene as fast as the program can follow: each move
    // is a sample, with the repaint it causes and whatever else the event loop does between two.
    auto *peek = mixer.findChild<QLabel *>(QStringLiteral("peekLabel"));
    sendMouse(peek, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // While the button is held each sample also reads the loupe's block and moves the loupe.
    pairs(reps);
    print("get_color_picking", sample, &reference, "xcb_get_image 1x1 of the root");
    size_t count = 0;
    const auto start = Clock::now();
    const auto until = start + std::chrono::duration<double>(rateSeconds);
    auto now = start;
    while (now < until) {
        const QPoint p = place(int(count));
        const QPointF local = peek->mapFromGlobal(QPointF(p));
        QMouseEvent event(QEvent::MouseMove, local, QPointF(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(peek, &event);
        QCoreApplication::processEvents();
        ++count;
        now = Clock::now();
    }
    const double seconds = std::chrono::duration<double>(now - start).count();
    printRate("pick_rate", double(count) / seconds, count, seconds);
    sendMouse(peek, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    settle();
}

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

// Whether the chart on the screen shows each named cell it lets be seen in the colour of the
// record the cell holds: read from the X server, a point of each cell's face that no text covers.
bool chartShowsItsTable(tintavo::ChartWindow *chart)
{
    const QImage screen = chart->screen()->grabWindow(chart->winId()).toImage();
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
        if (screen.pixelColor(face) != QColor(r.red, r.green, r.blue))
            return false;
    }
    return true;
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

} // namespace

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_inproc: needs an X server (QT_QPA_PLATFORM=xcb and DISPLAY)\n");
        return 1;
    }
    std::printf("{\"figure\":\"qt\",\"runtime\":\"%s\",\"built_with\":\"%s\"}\n", qVersion(), QT_VERSION_STR);

    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "bench_inproc: cannot make a temporary settings folder\n");
        return 1;
    }
    tintavo::platform::SettingsStore store(home.filePath(QStringLiteral("Tintavo/Tintavo.conf")));

    Scene scene;
    scene.move(40, 40);
    scene.show();

    tintavo::platform::setScreenReaderFactory([] { return std::make_unique<KnownPointerReader>(); });
    tintavo::MixerWindow mixer(store);
    tintavo::giveMixerItsWindows(mixer);
    mixer.restoreFromSettings();
    mixer.show();
    if (!waitExposed(&mixer, 5000) || !waitExposed(&scene, 5000)) {
        std::fprintf(stderr, "bench_inproc: the windows were not exposed within 5 s\n");
        return 1;
    }
    const auto screen = tintavo::platform::x11::XcbScreenReader::create();
    if (!screen) {
        std::fprintf(stderr, "bench_inproc: the mixer found no X11 screen to read\n");
        return 1;
    }
    const X11 x11 {screen->connection(), screen->root()};
    // Let the window manager finish framing and placing both windows.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(4);
    }
    const QPoint sceneOrigin = scene.mapToGlobal(QPoint(0, 0));

    const int scale = quick ? 10 : 1;
    benchSetColor(mixer, 20000 / scale);
    benchSwatchToolTip(mixer, 20000 / scale);
    benchBarDrag(mixer, 20000 / scale);
    benchPick(mixer, x11, sceneOrigin, 5000 / scale, quick ? 0.2 : 1.0);
    benchPreview(mixer, 200 / scale);
    benchChart(mixer, quick ? 5 : 30);
    benchHelp(mixer, quick ? 5 : 30);
    return 0;
}
