// SPDX-License-Identifier: MIT
// Where the screen cannot be read, a press on "peek" asks the desktop's screenshot portal (here a
// stand-in on a private session bus) for a still and picks from it on our own full-screen windows:
// each shows its screen's part of the still at that screen's device pixels, the pick adopts the exact pixel with
// the loupe, the live swatch and the nudge, Esc cancels, and where no still comes the portal's
// colour picker picks instead. Run at scale 1, again at device pixel ratio 2, and on two screens.
#include "fixture.h"
#include "mixer/loupe.h"
#include "mixer/loupewindow.h"
#include "privatebus.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

using namespace tintavo;

struct PortalColour
{
    double r = 0;
    double g = 0;
    double b = 0;
};
Q_DECLARE_METATYPE(PortalColour)

QDBusArgument &operator<<(QDBusArgument &a, const PortalColour &c)
{
    a.beginStructure();
    a << c.r << c.g << c.b;
    a.endStructure();
    return a;
}

const QDBusArgument &operator>>(const QDBusArgument &a, PortalColour &c)
{
    a.beginStructure();
    a >> c.r >> c.g >> c.b;
    a.endStructure();
    return a;
}

// How the stand-in answers a still.
// MissingOnce: the first still's file is gone when it is read (another program's still took it),
// the next one is there.
enum class Still { Picture, Refused, Cancelled, Garbled, Missing, MissingOnce, NoSuchCall };
Q_DECLARE_METATYPE(Still)

// The screenshot portal as a desktop offers it: each call answers with a request object whose
// Response signal carries the outcome a moment later; a still is a file named by its URI.
class ScreenshotStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)
public:
    explicit ScreenshotStandIn(QDBusConnection bus) : m_bus(std::move(bus)) { }
    uint version() const { return portalVersion; }

    uint portalVersion = 2;
    Still still = Still::Picture;
    QImage picture;
    QVariantMap stillOptions;
    QString stillFile;
    int stills = 0;
    int pickColors = 0;

public Q_SLOTS:
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++stills;
        stillOptions = options;
        if (still == Still::NoSuchCall) {
            message.setDelayedReply(true);
            m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no Screenshot here")));
            return {};
        }
        QVariantMap results;
        uint answer = still == Still::Refused ? 2 : still == Still::Cancelled ? 1 : 0;
        if (answer == 0) {
            // Written where a portal leaves a still for the program: in the temporary folder.
            stillFile = QDir(QDir::tempPath()).filePath(QStringLiteral("still%1.png").arg(stills));
            if (still == Still::Picture || (still == Still::MissingOnce && stills % 2 == 0))
                picture.save(stillFile, "PNG");
            if (still == Still::Garbled) {
                QFile f(stillFile);
                if (f.open(QIODevice::WriteOnly))
                    f.write("\x89PNG\r\n\x1a\n but nothing of a picture follows");
            }
            results.insert(QStringLiteral("uri"), QUrl::fromLocalFile(stillFile).toString());
        }
        return answerLater(message, options, answer, results);
    }

    QDBusObjectPath PickColor(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        ++pickColors;
        return answerLater(
            message, options, 0, {{QStringLiteral("color"), QVariant::fromValue(PortalColour {0.2, 0.4, 0.6})}});
    }

private:
    QDBusObjectPath answerLater(
        const QDBusMessage &message, const QVariantMap &options, uint answer, const QVariantMap &results)
    {
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(20, this, [this, path, answer, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << answer << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(path);
    }

    QDBusConnection m_bus;
};

class TestStillPick : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void stillShowsThePictureAtDevicePixels();
    void pickAdoptsTheExactPixel_data();
    void pickAdoptsTheExactPixel();
    void cancelLeavesTheColour_data();
    void cancelLeavesTheColour();
    void stillTakenAwayIsAskedForAgain();
    void withoutAStillThePortalPicks_data();
    void withoutAStillThePortalPicks();

private:
    QWidget *stillWindow() const;
    QList<QWidget *> stillWindows() const;
    // The still window over a device pixel of the desktop.
    QWidget *stillWindowAt(const QPoint &device) const;
    void startMixer();
    QWidget *pressPeekForStill();
    QColor color() const { return m_f.mixer()->colorModel()->color(); }
    QColor pictureAt(const QPoint &device) const { return m_portal->picture.pixelColor(device); }
    // A mouse event at a device pixel's middle (at a ratio of 2, between the toolkit's whole
    // units), to the still window over it or to `window`, as the desktop sends a held button's.
    void mouseAt(QEvent::Type type, const QPoint &device, Qt::MouseButton button, Qt::MouseButtons held,
        QWidget *window = nullptr) const;

    QTemporaryDir m_temporary;
    testing::PrivateSessionBus m_bus;
    std::unique_ptr<ScreenshotStandIn> m_portal;
    testing::WindowFixture m_f;
    qreal m_ratio = 1;
};

void TestStillPick::initTestCase()
{
    qDBusRegisterMetaType<PortalColour>();
    // The program's temporary folder is the test's: a still left there is the program's to remove.
    QVERIFY(m_temporary.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
    m_bus.start();
    m_portal = std::make_unique<ScreenshotStandIn>(m_bus.connection());
    QVERIFY(m_bus.connection().registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), m_portal.get(),
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    QVERIFY(m_bus.connection().registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    // A still of all the screens at their one ratio, the desktop's top left at device pixel 0, 0.
    m_ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR"); !asked.isEmpty())
        QCOMPARE(m_ratio, asked.toDouble());
    QRect desktop;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        QCOMPARE(screen->devicePixelRatio(), m_ratio);
        desktop |= screen->geometry();
    }
    QCOMPARE(desktop.topLeft(), QPoint(0, 0));
    // Every pixel differs from its neighbours, so that a pixel off by one shows.
    QImage picture(devicePlace(desktop, m_ratio).size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) * 40 + (y >> 8) * 80 + (x ^ y) * 3) & 255));
    }
    m_portal->picture = picture;
}

void TestStillPick::cleanupTestCase()
{
    m_portal.reset();
    m_bus.stop();
}

void TestStillPick::init()
{
    m_portal->still = Still::Picture;
    m_portal->portalVersion = 2;
    m_f.setUp();
    // The screen stands for a Wayland desktop's: no program may read it.
    m_f.screen().setReadable(false);
}

void TestStillPick::startMixer()
{
    // After the stand-in is set up: the mixer asks the portal's version as it starts.
    m_f.loadedMixer();
    m_f.mixer()->colorModel()->setChannels({58, 110, 165});
}

void TestStillPick::cleanup()
{
    m_f.tearDown();
    // A still window a failed test left is not the next test's.
    QTRY_VERIFY(!stillWindow());
}

QList<QWidget *> TestStillPick::stillWindows() const
{
    QList<QWidget *> shown;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->objectName() == QLatin1String("stillWindow") && w->isVisible())
            shown.append(w);
    }
    return shown;
}

QWidget *TestStillPick::stillWindow() const
{
    const QList<QWidget *> shown = stillWindows();
    return shown.isEmpty() ? nullptr : shown.first();
}

QWidget *TestStillPick::stillWindowAt(const QPoint &device) const
{
    const QList<QWidget *> shown = stillWindows();
    for (QWidget *w : shown) {
        if (devicePlace(w->geometry(), m_ratio).contains(device))
            return w;
    }
    return nullptr;
}

QWidget *TestStillPick::pressPeekForStill()
{
    startMixer();
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    [this] { QTRY_VERIFY(stillWindow()); }();
    return stillWindow();
}

void TestStillPick::mouseAt(
    QEvent::Type type, const QPoint &device, Qt::MouseButton button, Qt::MouseButtons held, QWidget *window) const
{
    if (!window)
        window = stillWindowAt(device);
    QVERIFY(window);
    const QPointF local = (QPointF(device) + QPointF(0.5, 0.5)) / m_ratio - QPointF(window->geometry().topLeft());
    QMouseEvent event(type, local, window->mapToGlobal(local), button, held, {});
    // To the window as the desktop hands it over, before the toolkit's widgets see it.
    QApplication::sendEvent(window->windowHandle(), &event);
}

void TestStillPick::stillShowsThePictureAtDevicePixels()
{
    QVERIFY(pressPeekForStill());
    QCOMPARE(m_portal->stillOptions.value(QStringLiteral("interactive")), QVariant(false));
    // The portal's file was left for us in the temporary folder: read, it goes.
    QVERIFY(!QFile::exists(m_portal->stillFile));

    // One window on each screen, showing the still's part there pixel for pixel.
    const QList<QWidget *> windows = stillWindows();
    QCOMPARE(windows.size(), QGuiApplication::screens().size());
    for (QWidget *window : windows) {
        QCOMPARE(window->geometry(), window->screen()->geometry());
        QVERIFY(window->isFullScreen());
        const QRect device = devicePlace(window->geometry(), m_ratio);
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = m_portal->picture.copy(device);
        QCOMPARE(shown.size(), picture.size());
        // The loupe stands where the pointer entered, over its own part of the window.
        QRect loupe;
        if (auto *inside = window->findChild<LoupeWindow *>(QStringLiteral("Loupe")); inside && inside->isVisible())
            loupe = devicePlace(inside->geometry(), m_ratio);
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
            const QRgb *b = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (a[x] != b[x] && !loupe.contains(x, y))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 shows %3 instead of %4")
                                         .arg(device.x() + x)
                                         .arg(device.y() + y)
                                         .arg(QColor(a[x]).name(), QColor(b[x]).name())));
            }
        }
    }
    // The release of the press that asked for the still comes late: it picks nothing.
    mouseAt(QEvent::MouseButtonRelease, QPoint(40, 40), Qt::LeftButton, Qt::NoButton);
    QTest::qWait(50);
    QVERIFY(stillWindow());
    QTest::keyClick(stillWindow(), Qt::Key_Escape);
    QCOMPARE(color(), QColor(58, 110, 165));
    QTRY_VERIFY(stillWindows().isEmpty());
}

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
    const int shiftDown = int(Qt::ShiftModifier) | Qt::Key_Down;
    const int ctrlRight = int(Qt::ControlModifier) | Qt::Key_Right;
    const int home = Qt::Key_Home;
    // clang-format off
    QTest::newRow("a click") << QList<QPoint> {{123, 45}} << QList<int> {} << false << QPoint(123, 45);
    QTest::newRow("a click on an odd device pixel") << QList<QPoint> {{301, 177}} << QList<int> {} << false << QPoint(301, 177);
    QTest::newRow("press, drag and release") << QList<QPoint> {{10, 10}, {200, 151}, {401, 299}} << QList<int> {} << false << QPoint(401, 299);
    QTest::newRow("nudged right twice and ten down, then clicked") << QList<QPoint> {{50, 61}} << QList<int> {right, right, shiftDown} << false << QPoint(52, 71);
    QTest::newRow("fifty right with Ctrl, then Home: back where the still came") << QList<QPoint> {{50, 61}} << QList<int> {ctrlRight, home} << true << QPoint(-1, -1);
    QTest::newRow("fifty right with Ctrl") << QList<QPoint> {{50, 61}} << QList<int> {ctrlRight} << true << QPoint(100, 61);
    QTest::newRow("a nudge stays on the screen") << QList<QPoint> {{0, 0}} << QList<int> {left, up} << false << QPoint(0, 0);
    QTest::newRow("Enter after a nudge") << QList<QPoint> {{77, 88}} << QList<int> {up} << true << QPoint(77, 87);
    // clang-format on
    // Where there is a second screen, right of the first.
    if (QGuiApplication::screens().size() < 2)
        return;
    const QRect second = devicePlace(QGuiApplication::screens().at(1)->geometry(), m_ratio);
    const QPoint inSecond = second.topLeft() + QPoint(3, 77);
    // clang-format off
    QTest::newRow("a click on the second screen") << QList<QPoint> {inSecond} << QList<int> {} << false << inSecond;
    QTest::newRow("a nudge stays on the second screen") << QList<QPoint> {second.topLeft()} << QList<int> {left} << false << second.topLeft();
    QTest::newRow("pressed on the first screen, released on the second") << QList<QPoint> {{700, 100}, inSecond} << QList<int> {} << false << inSecond;
    // clang-format on
}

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
        QVERIFY(!devicePlace(loupe->geometry(), m_ratio).contains(device - deviceScreen.topLeft()));
        const LoupeBlock block = loupeBlock(device, deviceScreen);
        const QPoint sample
            = (QPoint(1, 1) + block.centre * kLoupeZoom + QPoint(kLoupeZoom / 2, kLoupeZoom / 2)) * m_ratio;
        QCOMPARE(loupe->grab().toImage().pixelColor(sample), pictureAt(device));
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
        if (nudged == QPoint(-1, -1)) {
            QCOMPARE(color(), atStart == QColor(58, 110, 165) ? pictureAt(path.first()) : atStart);
            continue;
        }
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
    QCOMPARE(m_portal->pickColors, 0);
}

void TestStillPick::cancelLeavesTheColour_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("the right button") << false;
}

void TestStillPick::cancelLeavesTheColour()
{
    QFETCH(bool, escape);
    QWidget *window = pressPeekForStill();
    QVERIFY(window);
    mouseAt(QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    QCOMPARE(color(), pictureAt(QPoint(100, 100)));
    if (escape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        mouseAt(QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    // Events the desktop sent before the window went still come to it: they change nothing.
    mouseAt(QEvent::MouseMove, QPoint(120, 120), Qt::NoButton, Qt::NoButton, window);
    mouseAt(QEvent::MouseButtonRelease, QPoint(120, 120), Qt::LeftButton, Qt::NoButton, window);
    QTRY_VERIFY(stillWindows().isEmpty());
    QCOMPARE(color(), QColor(58, 110, 165));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
    QCOMPARE(m_f.hueStrip()->isVisible(), false);
}

void TestStillPick::stillTakenAwayIsAskedForAgain()
{
    m_portal->still = Still::MissingOnce;
    m_portal->stills = 0;
    QVERIFY(pressPeekForStill());
    QCOMPARE(m_portal->stills, 2);
    QCOMPARE(m_portal->pickColors, 0);
    QTest::keyClick(stillWindow(), Qt::Key_Escape);
    QTRY_VERIFY(stillWindows().isEmpty());
}

void TestStillPick::withoutAStillThePortalPicks_data()
{
    QTest::addColumn<Still>("still");
    QTest::addColumn<uint>("version");
    // How many stills are asked for before the portal's colour pick.
    QTest::addColumn<int>("asked");
    // clang-format off
    QTest::newRow("refused (answer 2)") << Still::Refused << 2u << 1;
    QTest::newRow("cancelled (answer 1)") << Still::Cancelled << 2u << 1;
    QTest::newRow("version 1: neither a still nor a colour pick") << Still::Picture << 1u << 0;
    QTest::newRow("no Screenshot call") << Still::NoSuchCall << 2u << 1;
    QTest::newRow("a garbled file, twice") << Still::Garbled << 2u << 2;
    QTest::newRow("a file that is not there, twice") << Still::Missing << 2u << 2;
    // clang-format on
}

void TestStillPick::withoutAStillThePortalPicks()
{
    QFETCH(Still, still);
    QFETCH(uint, version);
    QFETCH(int, asked);
    m_portal->still = still;
    m_portal->portalVersion = version;
    m_portal->stillFile.clear();
    const int stillsBefore = m_portal->stills;
    const int picksBefore = m_portal->pickColors;
    startMixer();
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    if (version < 2) {
        // An older portal is asked for neither: it would make the user choose an area, and it
        // has no colour pick. The label says what to install.
        QTRY_VERIFY(QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("xdg-desktop-portal")));
        QCOMPARE(m_portal->pickColors, picksBefore);
        QCOMPARE(m_portal->stills, stillsBefore + asked);
        QVERIFY(!stillWindow());
        return;
    }
    QTRY_COMPARE(m_portal->pickColors, picksBefore + 1);
    QTRY_COMPARE(m_f.values(), (QStringList {QStringLiteral("51"), QStringLiteral("102"), QStringLiteral("153")}));
    QVERIFY(!stillWindow());
    QCOMPARE(m_portal->stills, stillsBefore + asked);
    if (!m_portal->stillFile.isEmpty())
        QVERIFY(!QFile::exists(m_portal->stillFile));
}

QTEST_MAIN(TestStillPick)
#include "tst_stillpick.moc"
