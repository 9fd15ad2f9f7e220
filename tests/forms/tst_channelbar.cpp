// SPDX-License-Identifier: MIT
// A channel bar shows the pixels of its picture stretched smoothly to the bar's whole size in
// device pixels, at every width and at the scale the test runs at (CMake runs it at 1, 1.25 and 2).
#include "resources/pictures.h"
#include "widgets/channelbar.h"

#include <QScreen>
#include <QTest>

using namespace tintavo;

class TestChannelBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stretchedPicture_data();
    void stretchedPicture();
};

void TestChannelBar::stretchedPicture_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("width");
    for (int channel = 0; channel < 3; ++channel) {
        for (const int width : {1, 7, 128, 255})
            QTest::addRow("channel %d, %d wide", channel, width) << channel << width;
    }
}

void TestChannelBar::stretchedPicture()
{
    QFETCH(int, channel);
    QFETCH(int, width);
    const QImage picture = pictures::channelBar(channel);
    QWidget window;
    // The offscreen screen's grab holds as many device pixels as the window has of its own units,
    // from its top left: at scale 2 this window's grab still holds the whole bar.
    window.resize(600, 60);
    auto *bar = new ChannelBar(picture, &window);
    // At 4, 4: on whole device pixels at 1.25 too.
    bar->setGeometry(4, 4, width / 2, 16);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Grown to its width from a narrower one, as a sample grows it: what the window shows, where
    // only the part gained was drawn anew.
    bar->resize(width, 16);
    const qreal dpr = window.devicePixelRatio();
    const QRect device = QRect(QPoint(4, 4) * dpr, QSize(width, 16) * dpr);
    QImage drawn;
    QTRY_VERIFY((drawn = window.screen()->grabWindow(window.winId()).toImage()).width() > 0
        && drawn.copy(device).convertToFormat(QImage::Format_RGB32)
            == bar->grab().toImage().convertToFormat(QImage::Format_RGB32));
    drawn = drawn.copy(device).convertToFormat(QImage::Format_RGB32);
    const QImage stretched = picture.scaled(QSize(width, 16) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), stretched.size());
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) != stretched.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 at scale %3: %4 where the picture has %5")
                                     .arg(x)
                                     .arg(y)
                                     .arg(dpr)
                                     .arg(drawn.pixel(x, y), 8, 16)
                                     .arg(stretched.pixel(x, y), 8, 16)));
        }
    }
}

QTEST_MAIN(TestChannelBar)
#include "tst_channelbar.moc"
