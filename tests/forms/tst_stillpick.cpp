// SPDX-License-Identifier: MIT
#include "tst_stillpick.h"

#include <QClipboard>
#include <QWindow>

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

// Started with --pick where only a still picks, the copy waits for the mixer to have the focus
// back, for a second at most. A close within that second makes it then, for the clipboard handed
// over at the end: after the close no event loop runs to make it.
void TestStillPick::closeMakesTheCopyThatWaits()
{
    startMixer();
    QWindow elsewhere;
    elsewhere.show();
    elsewhere.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &elsewhere);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    const QPoint adopted(40, 30);

    m_f.mixer()->startOneClickPick();
    QTRY_VERIFY(stillWindow());
    mouseAt(QEvent::MouseMove, adopted, Qt::NoButton, Qt::NoButton);
    mouseAt(QEvent::MouseButtonPress, adopted, Qt::LeftButton, Qt::LeftButton);
    mouseAt(QEvent::MouseButtonRelease, adopted, Qt::LeftButton, Qt::NoButton);
    QTRY_VERIFY(stillWindows().isEmpty());
    QCOMPARE(color(), pictureAt(adopted));
    // The focus is elsewhere: the copy waits.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    m_f.mixer()->close();
    const QString adoptedCode = u'#' + pictureAt(adopted).name().mid(1).toUpper();
    QCOMPARE(QGuiApplication::clipboard()->text(), adoptedCode);
    // Once: the bound that follows copies nothing more.
    QGuiApplication::clipboard()->setText(QStringLiteral("after"));
    QTest::qWait(1100);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("after"));
}

QTEST_MAIN(TestStillPick)
