// SPDX-License-Identifier: MIT
// On a screen at twice the scale (the test runs with QT_SCALE_FACTOR=2) every drawn picture is
// drawn at the screen's device pixel ratio and shown pixel for pixel: the grab of the control holds
// the drawing at 2x exactly, not a scaled copy of the 1x one.
#include "app/windowwiring.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "pictureholds.h"
#include "resources/pictures.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace tintavo;

class TestCrispScale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void mixerPictures_data();
    void mixerPictures();
    void helpWindowMixerPicture();

private:
    testing::WindowFixture m_f;
};

using testing::holds;

void TestCrispScale::mixerPictures_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QImage>("drawing");
    QTest::newRow("chart button") << QStringLiteral("chartButton") << pictures::chartButtonIcon(2);
    QTest::newRow("preview button") << QStringLiteral("previewButton") << pictures::previewButtonIcon(2);
    QTest::newRow("dialog button") << QStringLiteral("dialogButton") << pictures::dialogButtonIcon(2);
    QTest::newRow("help button") << QStringLiteral("helpButton") << pictures::helpButtonIcon(2);
    QTest::newRow("step up") << QStringLiteral("stepUp") << pictures::arrow(true, 2);
    QTest::newRow("step down") << QStringLiteral("stepDown") << pictures::arrow(false, 2);
}

void TestCrispScale::mixerPictures()
{
    QFETCH(QString, control);
    QFETCH(QImage, drawing);
    MixerWindow *mixer = m_f.loadedMixer();
    QCOMPARE(mixer->devicePixelRatioF(), 2.0);
    QCOMPARE(drawing.size(), drawing.deviceIndependentSize().toSize() * 2);
    const QImage grab = m_f.control(control)->grab().toImage();
    QCOMPARE(grab.devicePixelRatio(), 2.0);
    QVERIFY2(holds(grab, drawing), qPrintable(control));
}

void TestCrispScale::helpWindowMixerPicture()
{
    m_f.loadedMixer();
    const QPixmap client = MixerWindow::picture({{169, 91, 156}, {}, 0});
    QCOMPARE(client.devicePixelRatio(), 2.0);
    const std::unique_ptr<HelpWindow> help(new HelpWindow(client, m_f.mixer()));
    const QPixmap picture = help->findChild<QLabel *>(QStringLiteral("mixerPicture"))->pixmap();
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    // The client stands in the picture pixel for pixel; the dropper, the banner and the palette are drawn at 2x.
    QVERIFY(holds(picture.toImage(), client.toImage()));
    QCOMPARE(help->findChild<QLabel *>(QStringLiteral("banner"))->pixmap().toImage(), pictures::helpBanner(2));
    QCOMPARE(help->findChild<QLabel *>(QStringLiteral("palettePicture"))->pixmap().toImage(), pictures::palette(2));
    const QPixmap dropper = help->findChild<QLabel *>(QStringLiteral("dropper"))->pixmap();
    QCOMPARE(dropper.toImage().convertToFormat(QImage::Format_ARGB32),
        pictures::eyedropper(false, 2).convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestCrispScale)
#include "tst_crispscale.moc"
