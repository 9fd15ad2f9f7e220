// SPDX-License-Identifier: MIT
// A pick from the (fake) screen with a button held on "peek": every move samples, every release
// adopts where the pointer is, a failed read keeps the colour. A pick handed over by a later copy
// while a popup or a modal window is open gets the mouse, or is refused with the window forward.
#include "dialoganswer.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/x11/connection.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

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

class TestPicking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void pick_data();
    void pick();
    void chordPickAdoptsAtEachRelease();
    void failedReadLeavesTheColour();
    void sampleReachesTheScreen();
    void sampleOutsideAPickIsDrawnWithTheFrame();
    void moveIsDrawnInOneFrame();
    void oneClickEndsAtThePress_data();
    void oneClickEndsAtThePress();
    void handedOverPickWhileAWindowIsOpen_data();
    void handedOverPickWhileAWindowIsOpen();

private:
    testing::WindowFixture m_f;
};

// clang-format off
void TestPicking::pick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
    QTest::newRow("middle button") << Qt::MiddleButton;
}
// clang-format on

void TestPicking::pick()
{
    QFETCH(Qt::MouseButton, button);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    // A screen whose left half is (169,91,156) and right half black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });
    QTest::mousePress(m_f.peek(), button, {}, QPoint(5, 5));
    QVERIFY(form->isPicking());
    QVERIFY(m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("91"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("156"));
    QCOMPARE(m_f.bar(0)->width(), 169);
    QCOMPARE(m_f.bar(2)->width(), 156);
    QCOMPARE(m_f.packed(m_f.swatch()), packedColor(169, 91, 156));
    QCOMPARE(packedFromColor(m_f.preview()->color()), packedColor(169, 91, 156));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5")); // the code waits for the release
    // The sample follows the system pointer, not the event's position.
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("0"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
    QCOMPARE(m_f.peek()->cursor().pixmap().toImage(),
        m_f.control<QLabel>(QStringLiteral("dropperOverDark"))->pixmap().toImage());
    m_f.screen().setPointer(QPoint(20, 600));
    QTest::mouseRelease(m_f.peek(), button, {}, QPoint(-400, 300));
    QVERIFY(!form->isPicking());
    QVERIFY(!m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.peek()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("A95B9C"));
}

void TestPicking::chordPickAdoptsAtEachRelease()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    // Left of x 500 the screen is (169,91,156), right of it (255,128,0).
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(255, 128, 0); });
    const auto swatchPixel
        = [this] { return m_f.swatch()->grab().toImage().pixelColor(8, m_f.swatch()->height() / 2); };
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(m_f.peek(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form->isPicking());
    QVERIFY(!m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.code()->text(), QStringLiteral("A95B9C"));
    // Between the releases no pick is in progress: a move samples nothing.
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(swatchPixel(), QColor(169, 91, 156));
    // The right button's release samples and adopts again, where the pointer is then.
    QTest::mouseRelease(m_f.peek(), Qt::RightButton, {}, QPoint(6, 6));
    QVERIFY(!form->isPicking());
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("255"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("128"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("0"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("FF8000"));
    QCOMPARE(swatchPixel(), QColor(255, 128, 0));
    QCOMPARE(m_f.peek()->cursor().shape(), Qt::ArrowCursor);
}

void TestPicking::failedReadLeavesTheColour()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    m_f.screen().setPointer(QPoint(1, 1));
    m_f.screen().setPixels([](QPoint) { return std::optional<QColor>(); });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("58"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("110"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("165"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
    QVERIFY(!form->isPicking());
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

// clang-format off
void TestPicking::oneClickEndsAtThePress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("code");
    QTest::newRow("left button: adopts at the press") << Qt::LeftButton << QStringLiteral("A95B9C");
    QTest::newRow("right button: cancels at the press") << Qt::RightButton << QStringLiteral("3A6EA5");
}
// clang-format on

// A one-click pick ends at the click's press; the pointer stays taken until its release, which
// ends nothing more.
void TestPicking::oneClickEndsAtThePress()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, code);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Left of x 500 the screen is (169,91,156), right of it black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });
    form->startOneClickPick();
    QVERIFY(form->isPicking());
    QTest::mousePress(m_f.peek(), button, {}, QPoint(5, 5));
    QVERIFY(!form->isPicking());
    QCOMPARE(m_f.code()->text(), code);
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseRelease(m_f.peek(), button, {}, QPoint(6, 6));
    QCOMPARE(m_f.code()->text(), code);
    QCOMPARE(m_f.value(0)->text(), code == QLatin1String("A95B9C") ? QStringLiteral("169") : QStringLiteral("58"));
    QVERIFY(!form->isPicking());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// clang-format off
void TestPicking::handedOverPickWhileAWindowIsOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("picks");
    QTest::newRow("nothing open: the pick follows the mouse") << QString() << true;
    QTest::newRow("help window: closes, the pick follows the mouse") << QStringLiteral("help") << true;
    QTest::newRow("notation list dropped down: closes, the pick follows the mouse") << QStringLiteral("list") << true;
    QTest::newRow("colour dialog: stays forward, no pick") << QStringLiteral("dialog") << false;
    QTest::newRow("modal window with no widget: stays forward, no pick") << QStringLiteral("window") << false;
}
// clang-format on

void TestPicking::handedOverPickWhileAWindowIsOpen()
{
    QFETCH(QString, open);
    QFETCH(bool, picks);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->setHelpFactory([](MixerWindow *owner) { return new QDialog(owner); });
    // Left of x 500 the screen is (169,91,156), right of it black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });

    struct Seen
    {
        bool ran = false;
        bool picking = false;
        // What was open once the pick had been asked for.
        bool modalOpen = false;
        bool sameModal = false;
        bool popupOpen = false;
        QString redAfterMove;
        QString codeAfterClick;
    } seen;
    // What is open: the popup, the modal widget, or a modal window that no widget shows (a native
    // dialog's).
    const auto openNow = [&]() -> QObject * {
        if (open == QLatin1String("list"))
            return QApplication::activePopupWidget();
        if (open == QLatin1String("window"))
            return QGuiApplication::modalWindow();
        return QApplication::activeModalWidget();
    };
    QObject *openWindow = nullptr;
    // The hand-over, then the mouse as the user moves and clicks it; what is still open is closed
    // afterwards, so that a fault fails the test instead of hanging it.
    const auto pickNow = [&] {
        seen.ran = true;
        openWindow = openNow();
        if (!open.isEmpty() && !openWindow)
            return;
        form->startOneClickPick();
        seen.picking = form->isPicking();
        seen.modalOpen = QApplication::activeModalWidget() || QGuiApplication::modalWindow();
        seen.sameModal = seen.modalOpen && openNow() == openWindow;
        seen.popupOpen = QApplication::activePopupWidget();
        m_f.screen().setPointer(QPoint(900, 10));
        // Two moves: the toolkit drops one to the place where it last saw the pointer, which the
        // row before may have left there.
        QTest::mouseMove(m_f.peek(), QPoint(2, 2));
        QTest::mouseMove(m_f.peek(), QPoint(6, 6));
        seen.redAfterMove = m_f.value(0)->text();
        // A click given to "peek" itself passes any modal window by: only a pick's is given.
        if (seen.picking)
            QTest::mouseClick(m_f.peek(), Qt::LeftButton, {}, QPoint(6, 6));
        seen.codeAfterClick = m_f.code()->text();
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    };
    if (open == QLatin1String("help")) {
        QTimer::singleShot(0, form, [&] {
            pickNow();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        form->openHelp();
    } else if (open == QLatin1String("dialog")) {
        testing::DialogAnswer answer;
        answer.accept = false;
        answer.whileOpen = [&](QColorDialog *) { pickNow(); };
        testing::answerNextDialog(&answer);
        form->runColorDialog();
        QVERIFY(answer.seen);
    } else if (open == QLatin1String("window")) {
        QWindow modal;
        modal.setModality(Qt::ApplicationModal);
        modal.resize(120, 80);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        pickNow();
    } else {
        if (open == QLatin1String("list"))
            m_f.control<QComboBox>(QStringLiteral("notationList"))->showPopup();
        pickNow();
    }
    QVERIFY(seen.ran);
    QVERIFY2(open.isEmpty() || openWindow, "the window was not open when the pick came");
    QCOMPARE(seen.picking, picks);
    QVERIFY(!seen.popupOpen);
    if (picks) {
        QVERIFY(!seen.modalOpen);
        QCOMPARE(seen.redAfterMove, QStringLiteral("0"));
        QCOMPARE(seen.codeAfterClick, QStringLiteral("000000"));
    } else {
        // Refused: the dialog stays forward and the mouse is left to it; nothing was sampled.
        QVERIFY(seen.sameModal);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(seen.redAfterMove, QStringLiteral("58"));
        QCOMPARE(seen.codeAfterClick, QStringLiteral("3A6EA5"));
    }
    QVERIFY(!form->isPicking());
}

QTEST_MAIN(TestPicking)
#include "tst_picking.moc"
