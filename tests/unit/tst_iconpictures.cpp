// SPDX-License-Identifier: MIT
// The drawn pictures: the pointer's tip, the arrows, the tool bar icons, the window icon and the
// help banner.
#include "resources/pictures.h"
#include "tst_pictures.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace tintavo;
using namespace tintavo::testing;

void TestPictures::eyedropperTip_data()
{
    static_assert(pictures::eyedropperHotSpot() == QPoint(2, 2));
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QColor>("colour");
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x) {
            const bool hotSpot = x == 2 && y == 2;
            const bool corner = x != 2 && y != 2;
            QTest::addRow("light (%d,%d)", x, y)
                << false << QPoint(x, y) << (hotSpot ? kTransparent : QColor(Qt::black));
            QTest::addRow("dark (%d,%d)", x, y) << true << QPoint(x, y) << (corner ? QColor(Qt::white) : kTransparent);
        }
    }
}

void TestPictures::eyedropperTip()
{
    QFETCH(bool, dark);
    QFETCH(QPoint, pixel);
    QFETCH(QColor, colour);
    QCOMPARE(at(pictures::eyedropper(dark), pixel.x(), pixel.y()), colour);
}

void TestPictures::eyedropperBody_data()
{
    QTest::addColumn<bool>("dark");
    // clang-format off
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
    // clang-format on
}

void TestPictures::eyedropperBody()
{
    QFETCH(bool, dark);
    const QImage image = pictures::eyedropper(dark);
    const QImage other = pictures::eyedropper(!dark);
    const std::set<QRgb> inks = {0x00000000, 0xff000000, 0xff00ffff, 0xffffffff};
    int cyan = 0;
    int white = 0;
    QRect drawn;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(inks.count(pixel) == 1, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            const bool tip = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            if (!tip)
                QCOMPARE(pixel, other.pixel(x, y));
            cyan += pixel == 0xff00ffff;
            if (pixel == 0xffffffff && !tip) {
                // The highlight runs along the upper-right edge: the outline lies to its right or above it.
                QVERIFY2(image.pixel(x + 1, y) == 0xff000000 || image.pixel(x, y - 1) == 0xff000000,
                    qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                ++white;
            }
            if (qAlpha(pixel) != 0 && !tip)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(cyan >= 40);
    QVERIFY(white >= 8);
    QCOMPARE(at(image, 31, 31), kTransparent);
    // The body runs from just beyond the tip down to about (21, 23).
    QVERIFY2(drawn.left() <= 4 && drawn.top() <= 4,
        qPrintable(QStringLiteral("starts at %1, %2").arg(drawn.left()).arg(drawn.top())));
    QVERIFY2(drawn.right() >= 20 && drawn.right() <= 23 && drawn.bottom() >= 22 && drawn.bottom() <= 24,
        qPrintable(QStringLiteral("ends at %1, %2").arg(drawn.right()).arg(drawn.bottom())));
}

void TestPictures::arrow_data()
{
    QTest::addColumn<bool>("pointsRight");
    QTest::addColumn<int>("tipColumn");
    QTest::addColumn<int>("tailColumn");
    // clang-format off
    QTest::newRow("left") << false << 0 << 19;
    QTest::newRow("right") << true << 19 << 0;
    // clang-format on
}

void TestPictures::arrow()
{
    QFETCH(bool, pointsRight);
    QFETCH(int, tipColumn);
    QFETCH(int, tailColumn);
    const QImage image = pictures::arrow(pointsRight);
    const QImage mirror = pictures::arrow(!pointsRight);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 20; ++x) {
            const QColor c = at(image, x, y);
            QCOMPARE(c, at(mirror, 19 - x, y));
            QVERIFY(c.alpha() == 0 || (c.alpha() == 255 && c.red() == c.green() && c.green() == c.blue()));
        }
    }
    // The tip is a single pixel on the middle row; the tail is only as high as the shaft.
    QCOMPARE(at(image, tipColumn, 6).alpha(), 255);
    QCOMPARE(at(image, tipColumn, 5).alpha(), 0);
    QCOMPARE(at(image, tailColumn, 6).alpha(), 255);
    QCOMPARE(at(image, tailColumn, 0).alpha(), 0);
    QCOMPARE(at(image, tailColumn, 12).alpha(), 0);
}

void TestPictures::buttonIcon_data()
{
    QTest::addColumn<QImage>("icon");
    QTest::addColumn<QList<QColor>>("colours");
    const QColor titleBlue(0, 0, 128);
    // clang-format off
    QTest::newRow("chart") << pictures::chartButtonIcon() << QList<QColor> { titleBlue, Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
    QTest::newRow("preview") << pictures::previewButtonIcon() << QList<QColor> {titleBlue, QColor(0, 192, 0), Qt::black, QColor(128, 128, 128)};
    QTest::newRow("dialog") << pictures::dialogButtonIcon() << QList<QColor> {titleBlue, Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QTest::newRow("help") << pictures::helpButtonIcon() << QList<QColor> {Qt::yellow};
    // clang-format on
}

void TestPictures::buttonIcon()
{
    QFETCH(QImage, icon);
    QFETCH(QList<QColor>, colours);
    for (const QColor &colour : colours) {
        int count = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                count += at(icon, x, y) == colour;
        }
        // A colour field, however small, is more than a stray pixel.
        QVERIFY2(count >= 4, qPrintable(colour.name()));
    }
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(at(icon, i, 0), kTransparent);
        QCOMPARE(at(icon, i, 15), kTransparent);
    }
}

void TestPictures::appIcon_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%d px", size) << size;
}

void TestPictures::appIcon()
{
    QFETCH(int, size);
    const QImage icon = pictures::appIcon(size);
    const int middle = size / 2;
    for (const QPoint &p : {QPoint(middle, 0), QPoint(0, middle), QPoint(size - 1, middle), QPoint(middle, size - 1)})
        QCOMPARE(at(icon, p.x(), p.y()).alpha(), 255);
    int white = 0;
    std::set<int> hues;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QColor c = at(icon, x, y);
            if (c == Qt::white)
                ++white;
            else if (c.alpha() == 255 && c.hsvSaturation() > 128)
                hues.insert(c.hsvHue() / 60);
        }
    }
    // Letters large enough to read, on at least four of the six hue sixths.
    QVERIFY2(white >= size * size / 20, qPrintable(QString::number(white)));
    QVERIFY2(hues.size() >= 4, qPrintable(QString::number(hues.size())));
}

void TestPictures::helpBannerSweepsTheRainbow()
{
    const QImage banner = pictures::helpBanner();
    int previousHue = -1;
    int first = -1;
    int last = -1;
    for (int x = 0; x < banner.width(); ++x) {
        // The brightest pixel of a column is the letter's face, not its rim.
        int hue = -1;
        int best = 0;
        for (int y = 0; y < banner.height(); ++y) {
            const QColor c = at(banner, x, y);
            QVERIFY(c.alpha() == 0 || c.alpha() == 255);
            if (c.alpha() == 255 && c.value() > best) {
                best = c.value();
                hue = c.hsvHue();
            }
        }
        if (hue < 0)
            continue;
        QVERIFY2(hue >= previousHue,
            qPrintable(QStringLiteral("column %1: hue %2 after %3").arg(x).arg(hue).arg(previousHue)));
        previousHue = hue;
        if (first < 0)
            first = hue;
        last = hue;
    }
    QCOMPARE(at(banner, 0, 0), kTransparent);
    QCOMPARE(at(banner, 199, 29), kTransparent);
    QVERIFY2(first <= 25, qPrintable(QString::number(first))); // orange-red
    QVERIFY2(last >= 260 && last <= 300, qPrintable(QString::number(last))); // violet
}

void TestPictures::drawnAtRatio_data()
{
    QTest::addColumn<QImage>("plain");
    QTest::addColumn<QImage>("drawn");
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.25, 1.5, 2.0, 3.0}) {
        const auto row = [ratio](const char *name) { return &QTest::addRow("%s at %gx", name, ratio); };
        *row("chart button") << pictures::chartButtonIcon() << pictures::chartButtonIcon(ratio) << ratio;
        *row("preview button") << pictures::previewButtonIcon() << pictures::previewButtonIcon(ratio) << ratio;
        *row("dialog button") << pictures::dialogButtonIcon() << pictures::dialogButtonIcon(ratio) << ratio;
        *row("help button") << pictures::helpButtonIcon() << pictures::helpButtonIcon(ratio) << ratio;
        *row("right arrow") << pictures::arrow(true) << pictures::arrow(true, ratio) << ratio;
        *row("left arrow") << pictures::arrow(false) << pictures::arrow(false, ratio) << ratio;
        *row("light eyedropper") << pictures::eyedropper(false) << pictures::eyedropper(false, ratio) << ratio;
        *row("dark eyedropper") << pictures::eyedropper(true) << pictures::eyedropper(true, ratio) << ratio;
    }
}

// A picture drawn at a ratio is that many device pixels to each of its own and says so; inside
// every part of one colour (an art pixel whose eight neighbours share its colour) it is that
// colour, so nothing moved or changed colour on the way; only edges are smoothed.
void TestPictures::drawnAtRatio()
{
    QFETCH(QImage, plain);
    QFETCH(QImage, drawn);
    QFETCH(qreal, ratio);
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    QCOMPARE(drawn.size(), QSize(qRound(plain.width() * ratio), qRound(plain.height() * ratio)));
    QCOMPARE(drawn.format(), plain.format());
    for (int y = 1; y + 1 < plain.height(); ++y) {
        for (int x = 1; x + 1 < plain.width(); ++x) {
            const QRgb colour = plain.pixel(x, y);
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    inside = inside && plain.pixel(x + dx, y + dy) == colour;
            }
            if (!inside)
                continue;
            const QPoint centre(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
            QVERIFY2(drawn.pixel(centre) == colour, qPrintable(QStringLiteral("art pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void TestPictures::paletteAtRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1.25x") << 1.25;
    QTest::newRow("1.5x") << 1.5;
    QTest::newRow("2x") << 2.0;
    QTest::newRow("3x") << 3.0;
}

// At another ratio the palette shows the same colours at the same places: the device pixel at the
// middle of each of the palette's pixels is that pixel's colour, give or take the rounding.
void TestPictures::paletteAtRatio()
{
    QFETCH(qreal, ratio);
    const QImage plain = pictures::palette();
    const QImage drawn = pictures::palette(ratio);
    QCOMPARE(drawn.devicePixelRatio(), ratio);
    QCOMPARE(drawn.size(), QSize(qRound(198 * ratio), qRound(30 * ratio)));
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = plain.pixel(x, y);
            const QRgb got = drawn.pixel(int((x + 0.5) * ratio), int((y + 0.5) * ratio));
            const int off = std::max({std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                std::abs(qBlue(want) - qBlue(got))});
            QVERIFY2(off <= 3, qPrintable(QStringLiteral("pixel %1, %2 off by %3").arg(x).arg(y).arg(off)));
        }
    }
}
