// SPDX-License-Identifier: MIT
#include "tst_stillpick.h"

#include <QWheelEvent>

#include <cmath>

void TestStillPick::pickAdoptsTheExactPixel_data()
{
    // Device pixels: a hover over the first place, the keys, then the left button pressed there,
    // held over the places between, released over the last (or Enter in place of the button).
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QPoint>("adopted");
    const int right = Qt::Key_Right;
    const int left = Qt::Key_Left;
    const int up = Qt::Key_Up;
    // Key and modifier bits do not overlap, so one int carries both and the test splits them again
    // with KeyboardModifierMask.
    const int shiftDown = int(Qt::ShiftModifier) | Qt::Key_Down;
    const int ctrlRight = int(Qt::ControlModifier) | Qt::Key_Right;
    const int home = Qt::Key_Home;
    // clang-format off
    QTest::newRow("a click") << QList<QPoint> {{123, 45}} << QList<int> {} << false << QPoint(123, 45);
    // At a ratio of 2 the middle of pixel 301, 177 is 150.75, 88.75 in toolkit units: a position
    // rounded to whole units would lose the pixel.
    QTest::newRow("a click on an odd device pixel") << QList<QPoint> {{301, 177}} << QList<int> {} << false << QPoint(301, 177);
    QTest::newRow("press, drag and release") << QList<QPoint> {{10, 10}, {200, 151}, {401, 299}} << QList<int> {} << false << QPoint(401, 299);
    // 50 + 1 + 1 = 52 and 61 + 10 = 71. The click itself is sent at 50, 61, where the pointer
    // still is, and must not undo the nudge.
    QTest::newRow("nudged right twice and ten down, then clicked") << QList<QPoint> {{50, 61}} << QList<int> {right, right, shiftDown} << false << QPoint(52, 71);
    // The place -1, -1 stands for wherever the still came up, which the row cannot know
    // beforehand.
    QTest::newRow("fifty right with Ctrl, then Home: back where the still came") << QList<QPoint> {{50, 61}} << QList<int> {ctrlRight, home} << true << QPoint(-1, -1);
    QTest::newRow("fifty right with Ctrl") << QList<QPoint> {{50, 61}} << QList<int> {ctrlRight} << true << QPoint(100, 61);
    QTest::newRow("a nudge stays on the screen") << QList<QPoint> {{0, 0}} << QList<int> {left, up} << false << QPoint(0, 0);
    QTest::newRow("Enter after a nudge") << QList<QPoint> {{77, 88}} << QList<int> {up} << true << QPoint(77, 87);
    // clang-format on
    // Where there is a second screen, right of the first.
    if (QGuiApplication::screens().size() < 2)
        return;
    // initTestCase has run before this data function, so m_ratio is already the screens' real
    // ratio.
    const QRect second = devicePlace(QGuiApplication::screens().at(1)->geometry(), m_ratio);
    const QPoint inSecond = second.topLeft() + QPoint(3, 77);
    // clang-format off
    QTest::newRow("a click on the second screen") << QList<QPoint> {inSecond} << QList<int> {} << false << inSecond;
    QTest::newRow("a nudge stays on the second screen") << QList<QPoint> {second.topLeft()} << QList<int> {left} << false << second.topLeft();
    // Both events go to the first screen's window, the release with a position outside it, as with
    // a held button.
    QTest::newRow("pressed on the first screen, released on the second") << QList<QPoint> {{700, 100}, inSecond} << QList<int> {} << false << inSecond;
    // clang-format on
}

// Keeps its own reckoning of the hot spot in `nudged` beside the program's and compares the two
// after each step, so a failure shows at the step that caused it and not only in the adopted
// colour.
void TestStillPick::pickAdoptsTheExactPixel()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(QList<int>, keys);
    QFETCH(bool, enter);
    QFETCH(QPoint, adopted);
    QVERIFY(pressPeekForStill());
    // Where the still came under the pointer, which told its place as it entered: where Home
    // brings the hot spot back to (the first move's place where nothing was told).
    const QColor atStart = color();
    QWidget *pressedIn = stillWindowAt(path.first());
    QVERIFY(pressedIn);

    // The swatch and the loupe of the screen under the hot spot follow it.
    auto follows = [&](const QPoint &device) {
        QCOMPARE(color(), pictureAt(device));
        QWidget *window = stillWindowAt(device);
        QVERIFY(window);
        const QRect deviceScreen = devicePlace(window->geometry(), m_ratio);
        auto *loupe = window->findChild<LoupeWindow *>(QStringLiteral("Loupe"));
        QVERIFY(loupe && loupe->isVisible());
        // The loupe must not hide the pixel being picked. Its geometry is relative to the still
        // window, so the screen's corner is taken off the device pixel first.
        QVERIFY(!devicePlace(loupe->geometry(), m_ratio).contains(device - deviceScreen.topLeft()));
        // Near a screen edge the hot pixel need not be in the middle of the loupe, so its cell is
        // asked for. The sample is the middle of that cell, one unit in from the loupe's corner,
        // scaled by the ratio because the grabbed image is in device pixels.
        const LoupeBlock block = loupeBlock(device, deviceScreen);
        const QPoint sample
            = (QPoint(1, 1) + block.centre * kLoupeZoom + QPoint(kLoupeZoom / 2, kLoupeZoom / 2)) * m_ratio;
        QCOMPARE(loupe->grab().toImage().pixelColor(sample), pictureAt(device));
        // Only one loupe may show at a time: crossing to another screen has to hide the one left
        // behind.
        for (QWidget *other : stillWindows()) {
            if (other != window)
                QVERIFY(!other->findChild<LoupeWindow *>(QStringLiteral("Loupe"))
                    || !other->findChild<LoupeWindow *>(QStringLiteral("Loupe"))->isVisible());
        }
    };
    mouseAt(QEvent::MouseMove, path.first(), Qt::NoButton, Qt::NoButton);
    follows(path.first());
    QPoint nudged = path.first();
    const QRect firstScreen = devicePlace(pressedIn->geometry(), m_ratio);
    for (int key : keys) {
        QTest::keyClick(
            pressedIn, Qt::Key(key & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        const int step = (key & Qt::ControlModifier) ? 50 : (key & Qt::ShiftModifier) ? 10 : 1;
        switch (key & ~Qt::KeyboardModifierMask) {
        case Qt::Key_Home:
            nudged = {-1, -1};
            break;
        case Qt::Key_Right:
            nudged.rx() += step;
            break;
        case Qt::Key_Left:
            nudged.rx() -= step;
            break;
        case Qt::Key_Up:
            nudged.ry() -= step;
            break;
        case Qt::Key_Down:
            nudged.ry() += step;
            break;
        }
        // Skips the clamp below, which would turn the marker into the screen's corner. Home
        // therefore has to be a row's last key, as a further step would count from -1, -1.
        if (nudged == QPoint(-1, -1)) {
            // A colour still at the mixer's starting 58, 110, 165 means no pointer place was told
            // before the first move, so Home goes back to that move's place.
            QCOMPARE(color(), atStart == QColor(58, 110, 165) ? pictureAt(path.first()) : atStart);
            continue;
        }
        // Clamped after each key, to the screen hovered and not the desktop: left from 0, 0 gives
        // -1, 0 and comes back to 0, 0, and left from the second screen's edge does not cross to
        // the first.
        nudged = QPoint(qBound(firstScreen.left(), nudged.x(), firstScreen.right()),
            qBound(firstScreen.top(), nudged.y(), firstScreen.bottom()));
        follows(nudged);
    }
    if (enter) {
        QTest::keyClick(pressedIn, Qt::Key_Return);
    } else {
        // The window pressed in gets the moves and the release wherever they go.
        mouseAt(QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton, pressedIn);
        for (qsizetype i = 1; i < path.size(); ++i) {
            mouseAt(QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton, pressedIn);
            follows(path[i]);
        }
        mouseAt(QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton, pressedIn);
    }
    QTRY_VERIFY(stillWindows().isEmpty());
    const QColor expected = adopted == QPoint(-1, -1) && atStart != QColor(58, 110, 165) ? atStart : pictureAt(adopted);
    QCOMPARE(color(), expected);
    QCOMPARE(m_f.code()->text(), expected.name().mid(1).toUpper());
    // The counter is not reset between tests. Zero holds because Qt Test runs slots in their
    // declared order, and withoutAStillThePortalPicks, which raises it, comes later.
    QCOMPARE(m_portal->pickColors, 0);
}

void TestStillPick::pickAveragesTheSquare_data()
{
    // Device pixels: a hover there, the steps, Enter.
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("side");
    // clang-format off
    QTest::newRow("+ once") << QPoint(123, 45) << QStringList {"+"} << 3;
    QTest::newRow("the wheel up twice") << QPoint(300, 177) << QStringList {"wheel+", "wheel+"} << 5;
    // Half of 15 is 7, so the square spans x -5 to 9 and y -6 to 8; on the screen 10 by 9 pixels
    // remain, and the mean is over those 90.
    QTest::newRow("15 cut at the top left corner") << QPoint(2, 1) << QStringList {"+", "+", "+", "+"} << 15;
    QTest::newRow("keypad + and the wheel down: one pixel again") << QPoint(77, 88) << QStringList {"pad+", "wheel-"} << 1;
    // clang-format on
}

// Replays the steps, then works out the mean itself and compares it twice: live before Enter, and
// again once the windows have gone.
void TestStillPick::pickAveragesTheSquare()
{
    QFETCH(QPoint, place);
    QFETCH(QStringList, steps);
    QFETCH(int, side);
    QVERIFY(pressPeekForStill());
    QWidget *window = stillWindowAt(place);
    QVERIFY(window);
    mouseAt(QEvent::MouseMove, place, Qt::NoButton, Qt::NoButton);
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith(u"wheel")) {
            const QPointF local = (QPointF(place) + QPointF(0.5, 0.5)) / m_ratio;
            // An angle of 120 is one notch of a common wheel, thus one step of the size. The
            // position leaves out the window's offset that mouseAt subtracts, so the places must
            // be on a screen at the desktop's 0, 0.
            QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, step.endsWith(u'+') ? 120 : -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(window->windowHandle(), &event);
        } else {
            QTest::keyClick(window, step.endsWith(u'+') ? Qt::Key_Plus : Qt::Key_Minus,
                step.startsWith(u"pad") ? Qt::KeypadModifier : Qt::NoModifier);
        }
    }
    // The mean of the still's pixels in the square, cut to the screen, each channel rounded half up.
    const QRect screen = devicePlace(window->geometry(), m_ratio);
    // The sides are odd, so the square runs evenly around the place: 3 gives 1, 15 gives 7, and 1
    // gives 0, the pixel alone.
    const int half = side / 2;
    long sums[3] = {0, 0, 0};
    long count = 0;
    for (int y = place.y() - half; y <= place.y() + half; ++y) {
        for (int x = place.x() - half; x <= place.x() + half; ++x) {
            if (!screen.contains(x, y))
                continue;
            const QColor c = pictureAt({x, y});
            sums[0] += c.red();
            sums[1] += c.green();
            sums[2] += c.blue();
            ++count;
        }
    }
    // The count is at least 1, as the place itself is on the screen. An even count can give a true
    // half: 225 over 90 is 2.5 and becomes 3.
    const auto mean = [count](long sum) { return int(std::floor(double(sum) / double(count) + 0.5)); };
    const QColor average(mean(sums[0]), mean(sums[1]), mean(sums[2]));
    QCOMPARE(color(), average);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(stillWindows().isEmpty());
    QCOMPARE(color(), average);
    QCOMPARE(m_f.code()->text(), average.name().mid(1).toUpper());
    // The chosen side is kept in the settings as well, not just used for this pick.
    QVERIFY(m_f.settingsText().contains(QStringLiteral("SampleSize=%1").arg(side)));
}
