// SPDX-License-Identifier: MIT
// What reaches the screen during a pick from the (fake) screen: the swatch at once, the rest with
// the next frame, the loupe moved with its new picture, and each change drawn once.
#include "mixer/mixerwindow.h"
#include "platform/x11/connection.h"
#include "tst_picking.h"
#include "widgets/colorbox.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <optional>

using namespace tintavo;

namespace {

// Where a window stands on the screen. The loupe is moved with requests of our own on an X server,
// which the toolkit is not told of: there the server is asked.
QPoint placeOnScreen(QWidget *window)
{
    xcb_connection_t *connection = platform::x11::connection();
    if (!connection)
        return window->pos();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const platform::x11::Reply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(window->winId()), root, 0, 0), nullptr));
    return place ? QPoint(place->dst_x, place->dst_y) : QPoint(-1, -1);
}

} // namespace

// A box's colour put on the screen at once, before the event loop runs on, at the scale and depth
// the test runs at (the X scenarios run it again at scale 2 and on a 16-bit screen): its plain part
// already holds the pixels the next frame draws, and no pixel shows anything but the last picture
// or the new one, the border and the focus frame's place included.
void TestPicking::swatchFilledAhead()
{
    QWidget window;
    window.resize(120, 80);
    auto *box = new ColorBox(&window, ColorBox::Border::Sunken);
    box->setGeometry(10, 10, 100, 60);
    box->setColor(QColor(169, 91, 156));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto onScreen = [&window] {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QTRY_COMPARE(onScreen(), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    const QImage before = onScreen();
    box->showColorNow(QColor(255, 128, 0));
    const QImage atOnce = onScreen();
    QTRY_COMPARE(onScreen(), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    const QImage drawn = onScreen();
    QCOMPARE(atOnce.size(), drawn.size());
    const QPoint middle = (QPointF(box->geometry().center()) * window.devicePixelRatio()).toPoint();
    QVERIFY(drawn.pixel(middle) != before.pixel(middle));
    QCOMPARE(atOnce.pixelColor(middle), drawn.pixelColor(middle));
    for (int y = 0; y < atOnce.height(); ++y) {
        for (int x = 0; x < atOnce.width(); ++x) {
            const QRgb shown = atOnce.pixel(x, y);
            if (shown != before.pixel(x, y) && shown != drawn.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("%1, %2 is neither the last picture nor the new one").arg(x).arg(y)));
        }
    }
}

// What the window system shows (the backing store), not a fresh paint: the swatch must be there as
// soon as the move has been handled, everything else once the next frame is drawn.
void TestPicking::sampleReachesTheScreen()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QColor left(169, 91, 156);
    const QColor right(255, 128, 0);
    m_f.screen().setScreenRect(QRect(0, 0, 1280, 1024));
    m_f.screen().setPointer(QPoint(300, 300));
    m_f.screen().setPixels([&](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? left : right; });
    const auto onScreen = [](QWidget *window) {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto freshlyPainted
        = [](QWidget *window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    QWidget *loupe = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Loupe"))
                return w;
        }
        return static_cast<QWidget *>(nullptr);
    }();
    QVERIFY(loupe);
    QVERIFY(loupe->isVisible());
    const QPoint loupeBefore = placeOnScreen(loupe);
    QCOMPARE(loupeBefore, QPoint(324, 324));
    // On an X server the window manager may still be framing or activating the window.
    QTRY_COMPARE(onScreen(form), freshlyPainted(form));
    const QImage before = onScreen(form);

    m_f.screen().setPointer(QPoint(500, 300));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    const QImage atOnce = onScreen(form);
    const QPoint swatchMiddle = m_f.swatch()->mapTo(form, QPoint(8, m_f.swatch()->height() / 2));
    QCOMPARE(atOnce.pixelColor(swatchMiddle), right);
    // Every pixel shows either the last frame's picture or the new one: the swatch's colour goes
    // nowhere else, not over its border, and "copy" lying on it never loses its text.
    const QImage fresh = freshlyPainted(form);
    QCOMPARE(atOnce.size(), fresh.size());
    for (int y = 0; y < atOnce.height(); ++y) {
        for (int x = 0; x < atOnce.width(); ++x) {
            const QRgb shown = atOnce.pixel(x, y);
            if (shown != before.pixel(x, y) && shown != fresh.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("%1, %2 is neither the last picture nor the new one").arg(x).arg(y)));
        }
    }
    // The loupe moves with its new picture, in the frame: where it stands when that is drawn.
    QCOMPARE(placeOnScreen(loupe), loupeBefore);
    class PlaceAtPaint : public QObject
    {
    public:
        std::optional<QPoint> place;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !place)
                place = placeOnScreen(static_cast<QWidget *>(watched));
            return false;
        }
    } atPaint;
    loupe->installEventFilter(&atPaint);

    QCoreApplication::processEvents();
    // The bars, the values and the hue strip as a fresh paint draws them.
    QTRY_COMPARE(onScreen(form), freshlyPainted(form));
    QCOMPARE(m_f.bar(0)->width(), 255);
    QCOMPARE(placeOnScreen(loupe), QPoint(524, 324));
    QCOMPARE(atPaint.place, std::optional<QPoint>(QPoint(524, 324)));
    loupe->removeEventFilter(&atPaint);
    const QImage loupePixels = onScreen(loupe);
    QCOMPARE(loupePixels, freshlyPainted(loupe));
    // Each screen pixel is an 8 x 8 square: the block straddles x 500, left of it the first colour.
    const int zoom = 8;
    const QPoint sampleSquare(1 + 7 * zoom, 1 + 7 * zoom);
    QCOMPARE(loupePixels.pixelColor(sampleSquare + QPoint(3, 3)), right);
    QCOMPARE(loupePixels.pixelColor(QPoint(1, 1)), left);
    QCOMPARE(loupePixels.pixelColor(QPoint(1 + zoom - 1, 1 + zoom - 1)), left);
    QCOMPARE(loupePixels.pixelColor(QPoint(1 + 14 * zoom + 7, 1)), right);
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(6, 6));
    QVERIFY(!loupe->isVisible());
    QCoreApplication::processEvents();
    QTRY_COMPARE(onScreen(form), freshlyPainted(form));
    QCOMPARE(m_f.code()->text(), QStringLiteral("FF8000"));
}

// A sample asked for without a pick (the command line's) is drawn with the rest of the next frame:
// nothing waits for the swatch alone, and nothing is left undrawn.
void TestPicking::sampleOutsideAPickIsDrawnWithTheFrame()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QColor sampled(12, 200, 34);
    m_f.screen().setPointer(QPoint(40, 40));
    m_f.screen().setPixels([&](QPoint) -> std::optional<QColor> { return sampled; });
    const auto onScreen
        = [form] { return form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    const QPoint swatchMiddle = m_f.swatch()->mapTo(form, QPoint(8, m_f.swatch()->height() / 2));
    // On an X server the window manager may still be framing or activating the window.
    QTRY_COMPARE(onScreen(), form->grab().toImage().convertToFormat(QImage::Format_RGB32));
    const QColor before = onScreen().pixelColor(swatchMiddle);

    form->sampleUnderPointer();
    QCOMPARE(onScreen().pixelColor(swatchMiddle), before);
    QCoreApplication::processEvents();
    QCOMPARE(onScreen().pixelColor(swatchMiddle), sampled);
    QTRY_COMPARE(onScreen(), form->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// A move of a pick draws the values once: a second frame would send them to the X server again
// while the user waits for the next move's swatch.
void TestPicking::moveIsDrawnInOneFrame()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=0\n");
    QVERIFY(QTest::qWaitForWindowExposed(form));
    m_f.screen().setPointer(QPoint(300, 300));
    m_f.screen().setPixels([](QPoint p) -> std::optional<QColor> { return colorFromPacked(p.x() * 101); });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(20);

    class PaintCounter : public QObject
    {
    public:
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    for (int channel = 0; channel < 3; ++channel)
        m_f.value(channel)->installEventFilter(&counter);
    m_f.screen().setPointer(QPoint(301, 300));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    QTest::qWait(50);
    QCOMPARE(m_f.values(), (QStringList {QStringLiteral("193"), QStringLiteral("118"), QStringLiteral("0")}));
    // Only the red value changed (92 to 193): it alone is drawn, and once.
    QCOMPARE(counter.paints, 1);
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(6, 6));
}
