// SPDX-License-Identifier: MIT
// A window moved to a screen of another device pixel ratio draws its pictures again at that ratio
// (the test runs on two screens, at 1 and at 2): what it shows there is the drawing at the new
// ratio, not the one made for the screen it opened on, scaled.
#include "app/windowwiring.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "pictureholds.h"
#include "resources/pictures.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace tintavo;
using testing::holds;

class TestRatioChange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void mixerPicturesFollowTheScreen_data();
    void mixerPicturesFollowTheScreen();
    void helpPicturesFollowTheScreen();

private:
    testing::WindowFixture m_f;
};

namespace {

QScreen *screenAt(int i)
{
    return QGuiApplication::screens().at(i);
}

// Moves `window` well inside screen `i` and waits until it has that screen's ratio.
bool moveToScreen(QWidget *window, int i)
{
    window->move(screenAt(i)->geometry().topLeft() + QPoint(40, 40));
    return QTest::qWaitFor([&] { return window->devicePixelRatioF() == screenAt(i)->devicePixelRatio(); }, 2000);
}

QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void TestRatioChange::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(screenAt(0)->devicePixelRatio(), 1.0);
    QCOMPARE(screenAt(1)->devicePixelRatio(), 2.0);
}

void TestRatioChange::mixerPicturesFollowTheScreen_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("shown"); // a shown control is grabbed; a hidden one's picture is read
    QTest::addColumn<QImage>("atOne");
    QTest::addColumn<QImage>("atTwo");
    // clang-format off
    QTest::newRow("chart button") << "chartButton" << true << pictures::chartButtonIcon(1) << pictures::chartButtonIcon(2);
    QTest::newRow("help button") << "helpButton" << true << pictures::helpButtonIcon(1) << pictures::helpButtonIcon(2);
    QTest::newRow("step up") << "stepUp" << true << pictures::arrow(true, 1) << pictures::arrow(true, 2);
    QTest::newRow("step down") << "stepDown" << true << pictures::arrow(false, 1) << pictures::arrow(false, 2);
    QTest::newRow("pointer over light pixels") << "dropperOverLight" << false << pictures::eyedropper(false, 1) << pictures::eyedropper(false, 2);
    QTest::newRow("pointer over dark pixels") << "dropperOverDark" << false << pictures::eyedropper(true, 1) << pictures::eyedropper(true, 2);
    // clang-format on
}

void TestRatioChange::mixerPicturesFollowTheScreen()
{
    QFETCH(QString, control);
    QFETCH(bool, shown);
    QFETCH(QImage, atOne);
    QFETCH(QImage, atTwo);
    MixerWindow *mixer = m_f.loadedMixer();
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    QWidget *widget = m_f.control(control);
    const auto showsDrawing = [&](const QImage &drawing) {
        if (shown)
            return holds(widget->grab().toImage(), drawing);
        return opaque(qobject_cast<QLabel *>(widget)->pixmap().toImage()) == opaque(drawing);
    };
    QVERIFY(moveToScreen(mixer, 0));
    QVERIFY2(showsDrawing(atOne), "on the first screen");
    QVERIFY(moveToScreen(mixer, 1));
    QVERIFY2(showsDrawing(atTwo), "moved to the screen at 2");
    QVERIFY(moveToScreen(mixer, 0));
    QVERIFY2(showsDrawing(atOne), "back on the first screen");
}

void TestRatioChange::helpPicturesFollowTheScreen()
{
    MixerWindow *mixer = m_f.loadedMixer();
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    QVERIFY(moveToScreen(mixer, 0));
    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    help->show();
    QVERIFY(QTest::qWaitForWindowExposed(help.get()));
    // The window's first move once it is framed puts it back in the middle of the first screen.
    QVERIFY(moveToScreen(help.get(), 0));
    QVERIFY(moveToScreen(help.get(), 1));
    const auto picture = [&help](const char *name) { return help->findChild<QLabel *>(QLatin1String(name))->pixmap(); };
    QCOMPARE(picture("banner").toImage(), pictures::helpBanner(2));
    QCOMPARE(picture("palettePicture").toImage(), pictures::palette(2));
    QCOMPARE(opaque(picture("dropper").toImage()), opaque(pictures::eyedropper(false, 2)));
    // The mixer in the picture is drawn again at 2: its arrows and tool bar are the 2x drawings.
    const QPixmap mixerPicture = picture("mixerPicture");
    QCOMPARE(mixerPicture.devicePixelRatio(), 2.0);
    QVERIFY(holds(mixerPicture.toImage(), pictures::arrow(true, 2)));
    QVERIFY(holds(mixerPicture.toImage(), pictures::chartButtonIcon(2)));
    // And what the window shows is those pictures, pixel for pixel.
    QVERIFY(holds(help->grab().toImage(), pictures::palette(2)));
}

QTEST_MAIN(TestRatioChange)
#include "tst_ratiochange.moc"
