// SPDX-License-Identifier: MIT
// In-process timings of the windows on the real X server that DISPLAY names.
//   bench_inproc [--quick]
//   bench_inproc --pick N
// Prints one JSON object a line: {"figure": ..., "unit": "us", "n": ..., "median": ..., "p99": ...}
// and for figures with a reference its figures as "ref_median" and "ref_p99". Each figure is
// many repetitions of one call on a shown, exposed mixer, with a settings home of its own.
#include "bench/inproc.h"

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

using namespace inproc;

namespace {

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

// `model` names the bars' model the pick runs on, "" for RGB: its figures are suffixed with it.
void benchPick(
    tintavo::MixerWindow &mixer, const X11 &x11, QPoint scene, int reps, double rateSeconds, const std::string &model)
{
    const auto named = [&](const char *figure) { return std::string(figure) + model; };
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
    print(named("get_color").c_str(), sample, &reference, "xcb_get_image 1x1 of the root");
    print(named("x_round_trip").c_str(), pointer);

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
    print(named("get_color_known_pointer").c_str(), sample, &reference, "xcb_get_image 1x1 of the root");

    // A pick in progress, then a drag over the scene as fast as the program can follow: each move
    // is a sample, with the repaint it causes and whatever else the event loop does between two.
    auto *peek = mixer.findChild<QLabel *>(QStringLiteral("peekLabel"));
    sendMouse(peek, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // While the button is held each sample also reads the loupe's block and moves the loupe.
    pairs(reps);
    print(named("get_color_picking").c_str(), sample, &reference, "xcb_get_image 1x1 of the root");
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
    printRate(named("pick_rate").c_str(), double(count) / seconds, count, seconds);
    sendMouse(peek, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    settle();
}

// N moves of a pick in progress over the scene, each followed by what the event loop does with it.
// Kept out of line so that a profiler can count it alone.
[[gnu::noinline]] void pickMoves(QLabel *peek, QPoint scene, const X11 &x11, int moves)
{
    for (int i = 0; i < moves; ++i) {
        const QPoint p = scene + QPoint((i * 37) & 255, (i * 11) & 255);
        x11.warp(p.x(), p.y());
        const QPointF local = peek->mapFromGlobal(QPointF(p));
        QMouseEvent event(QEvent::MouseMove, local, QPointF(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(peek, &event);
        QCoreApplication::processEvents();
    }
}

void benchPickOnly(tintavo::MixerWindow &mixer, const X11 &x11, QPoint scene, int moves)
{
    auto *peek = mixer.findChild<QLabel *>(QStringLiteral("peekLabel"));
    sendMouse(peek, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The loupe is shown and the paths warmed before the counted moves.
    pickMoves(peek, scene + QPoint(3, 5), x11, 50);
    settle();
    const auto start = Clock::now();
    pickMoves(peek, scene, x11, moves);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    printRate("pick_moves", double(moves) / seconds, size_t(moves), seconds);
    sendMouse(peek, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    settle();
}

} // namespace

int main(int argc, char **argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int pickOnly = argc > 2 && std::strcmp(argv[1], "--pick") == 0 ? std::atoi(argv[2]) : 0;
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

    if (pickOnly > 0) {
        benchPickOnly(mixer, x11, sceneOrigin, pickOnly);
        return 0;
    }
    const int scale = quick ? 10 : 1;
    benchSetColor(mixer, 20000 / scale);
    benchSwatchToolTip(mixer, 20000 / scale);
    benchBarDrag(mixer, 20000 / scale);
    benchPick(mixer, x11, sceneOrigin, 5000 / scale, quick ? 0.2 : 1.0, "");
    // Each sample of a pick on OKLCH's bars moves their tracks, whose colours are mapped into sRGB.
    mixer.chooseModel(tintavo::ColorModel::Oklch);
    benchPick(mixer, x11, sceneOrigin, 5000 / scale, quick ? 0.2 : 1.0, "_oklch");
    mixer.chooseModel(tintavo::ColorModel::Rgb);
    benchPreview(mixer, 200 / scale);
    benchChart(mixer, quick ? 5 : 30);
    benchHelp(mixer, quick ? 5 : 30);
    return 0;
}
