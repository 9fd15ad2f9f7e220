// SPDX-License-Identifier: MIT
// The loupe shows each screen pixel of its block as a square of that pixel's colour, every
// device pixel of it, at the scale the test runs at (CMake runs it at 1 and 2).
#include "mixer/loupe.h"
#include "mixer/loupewindow.h"

#include <QTest>

using namespace tintavo;

class TestLoupeWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void squaresOfTheBlock();
};

void TestLoupeWindow::squaresOfTheBlock()
{
    QImage block(kLoupePixels, kLoupePixels, QImage::Format_RGB32);
    for (int y = 0; y < kLoupePixels; ++y) {
        for (int x = 0; x < kLoupePixels; ++x)
            block.setPixel(x, y, qRgb(x * 17, y * 17, (x * 7 + y * 3) & 255));
    }
    LoupeWindow loupe;
    const QPoint centre(7, 7);
    loupe.showBlock(block, centre, QStringLiteral("#102030"));
    const QImage drawn = loupe.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = drawn.devicePixelRatio();
    const int zoom = qRound(kLoupeZoom * dpr);
    const int origin = qRound(dpr);
    // Two squares round the sampled one carry its frame.
    const QRect framed((centre - QPoint(1, 1)) * zoom, QSize(3, 3) * zoom);
    for (int y = 0; y < kLoupePixels * zoom; ++y) {
        for (int x = 0; x < kLoupePixels * zoom; ++x) {
            if (framed.contains(x, y))
                continue;
            const QRgb due = block.pixel(x / zoom, y / zoom);
            if (drawn.pixel(origin + x, origin + y) != due)
                QFAIL(qPrintable(QStringLiteral("device pixel %1, %2 of the view at scale %3: %4 where %5 was due")
                                     .arg(x)
                                     .arg(y)
                                     .arg(dpr)
                                     .arg(drawn.pixel(origin + x, origin + y), 8, 16)
                                     .arg(due, 8, 16)));
        }
    }
    // Black round the view.
    QCOMPARE(drawn.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(drawn.pixel(origin + kLoupePixels * zoom, origin + kLoupePixels * zoom - 1), qRgb(0, 0, 0));
}

QTEST_MAIN(TestLoupeWindow)
#include "tst_loupewindow.moc"
