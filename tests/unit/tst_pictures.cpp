// SPDX-License-Identifier: MIT
// The drawn pictures: sizes and formats, the palette's bands, the pointer's tip, bars, arrows, icons.
#include "resources/pictures.h"

#include <QColor>
#include <QTest>

#include <algorithm>
#include <set>

using namespace tintavo;

namespace {
QColor at(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

const QColor kTransparent = QColor::fromRgba(0x00000000);
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeAndFormat_data();
    void sizeAndFormat();
    void paletteTopBand_data();
    void paletteTopBand();
    void paletteLowerBandsRed_data();
    void paletteLowerBandsRed();
    void paletteBandsLightenUpAndDarkenDown();
    void paletteHueCircleIsContinuous();
    void eyedropperTip_data();
    void eyedropperTip();
    void eyedropperBody_data();
    void eyedropperBody();
    void channelBar_data();
    void channelBar();
    void arrow_data();
    void arrow();
    void buttonIcon_data();
    void buttonIcon();
    void appIcon_data();
    void appIcon();
    void helpBannerSweepsTheRainbow();
};

void TestPictures::sizeAndFormat_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QImage>("again");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    constexpr int premultiplied = QImage::Format_ARGB32_Premultiplied;
    for (int size : {16, 24, 32, 48, 64, 256}) {
        QTest::addRow("icon %d", size) << pictures::appIcon(size) << pictures::appIcon(size) << QSize(size, size)
                                       << premultiplied;
    }
    for (int channel : {0, 1, 2}) {
        QTest::addRow("bar %d", channel) << pictures::channelBar(channel) << pictures::channelBar(channel)
                                         << QSize(8, 29) << int(QImage::Format_RGB32);
    }
    // clang-format off
    QTest::newRow("arrow left") << pictures::arrow(false) << pictures::arrow(false) << QSize(20, 13) << premultiplied;
    QTest::newRow("arrow right") << pictures::arrow(true) << pictures::arrow(true) << QSize(20, 13) << premultiplied;
    QTest::newRow("chart button") << pictures::chartButtonIcon() << pictures::chartButtonIcon() << QSize(16, 16) << premultiplied;
    QTest::newRow("preview button") << pictures::previewButtonIcon() << pictures::previewButtonIcon() << QSize(16, 16) << premultiplied;
    QTest::newRow("dialog button") << pictures::dialogButtonIcon() << pictures::dialogButtonIcon() << QSize(16, 16) << premultiplied;
    QTest::newRow("help button") << pictures::helpButtonIcon() << pictures::helpButtonIcon() << QSize(16, 16) << premultiplied;
    QTest::newRow("palette") << pictures::palette() << pictures::palette() << QSize(198, 30) << int(QImage::Format_RGB32);
    QTest::newRow("eyedropper light") << pictures::eyedropper(false) << pictures::eyedropper(false) << QSize(32, 32) << int(QImage::Format_ARGB32);
    QTest::newRow("eyedropper dark") << pictures::eyedropper(true) << pictures::eyedropper(true) << QSize(32, 32) << int(QImage::Format_ARGB32);
    QTest::newRow("help banner") << pictures::helpBanner() << pictures::helpBanner() << QSize(200, 30) << premultiplied;
    // clang-format on
}

void TestPictures::sizeAndFormat()
{
    QFETCH(QImage, picture);
    QFETCH(QImage, again);
    QFETCH(QSize, size);
    QFETCH(int, format);
    QCOMPARE(picture.size(), size);
    QCOMPARE(int(picture.format()), format);
    // A pixel the drawing forgot would hold whatever the allocation left there.
    QCOMPARE(picture, again);
}

void TestPictures::paletteTopBand_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("peach over red") << 0 << QColor(255, 231, 218);
    QTest::newRow("sky over cyan") << 98 << QColor(228, 242, 252);
    // clang-format on
}

void TestPictures::paletteTopBand()
{
    QFETCH(int, column);
    QFETCH(QColor, colour);
    const QImage image = pictures::palette();
    QCOMPARE(at(image, column, 0), colour);
    QCOMPARE(at(image, column, 1), colour);
}

void TestPictures::paletteLowerBandsRed_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("red");
    const int reds[] = {200, 178, 154, 129, 103, 74, 40};
    for (int i = 0; i < 7; ++i)
        QTest::addRow("rows %d and %d: red %d", 16 + 2 * i, 17 + 2 * i, reds[i]) << 16 + 2 * i << reds[i];
}

void TestPictures::paletteLowerBandsRed()
{
    QFETCH(int, row);
    QFETCH(int, red);
    const QImage image = pictures::palette();
    QCOMPARE(at(image, 0, row).red(), red);
    QCOMPARE(at(image, 0, row + 1).red(), red);
}

void TestPictures::paletteBandsLightenUpAndDarkenDown()
{
    const QImage image = pictures::palette();
    QVERIFY(!image.hasAlphaChannel());
    for (int x = 0; x < image.width(); ++x) {
        for (int band = 0; band < 15; ++band)
            QCOMPARE(at(image, x, 2 * band + 1), at(image, x, 2 * band));
        // Each band is at least as light as the one below it in every channel, and lighter in sum.
        for (int band = 0; band < 14; ++band) {
            const QColor upper = at(image, x, 2 * band);
            const QColor lower = at(image, x, 2 * band + 2);
            QVERIFY2(upper.red() >= lower.red() && upper.green() >= lower.green() && upper.blue() >= lower.blue()
                    && upper.red() + upper.green() + upper.blue() > lower.red() + lower.green() + lower.blue(),
                qPrintable(QStringLiteral("column %1, band %2").arg(x).arg(band + 1)));
        }
        const QColor top = at(image, x, 0);
        QVERIFY2(std::min({top.red(), top.green(), top.blue()}) >= 200, qPrintable(QString::number(x)));
        const QColor bottom = at(image, x, 29);
        QVERIFY2(std::max({bottom.red(), bottom.green(), bottom.blue()}) <= 50, qPrintable(QString::number(x)));
    }
}

void TestPictures::paletteHueCircleIsContinuous()
{
    const QImage image = pictures::palette();
    for (int y = 0; y < image.height(); ++y) {
        QCOMPARE(at(image, 197, y), at(image, 0, y));
        for (int x = 1; x < image.width(); ++x) {
            const QColor left = at(image, x - 1, y);
            const QColor right = at(image, x, y);
            // The steepest stretch is red to yellow, green rising by 244 over 32 columns: under 8 a column.
            const int step = std::max({std::abs(left.red() - right.red()), std::abs(left.green() - right.green()),
                std::abs(left.blue() - right.blue())});
            QVERIFY2(step <= 8, qPrintable(QStringLiteral("column %1, row %2: step %3").arg(x).arg(y).arg(step)));
        }
    }
}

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

void TestPictures::channelBar_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("red") << 0 << QColor(255, 0, 0);
    QTest::newRow("green") << 1 << QColor(0, 255, 0);
    QTest::newRow("blue") << 2 << QColor(0, 0, 255);
    // clang-format on
}

void TestPictures::channelBar()
{
    QFETCH(int, channel);
    QFETCH(QColor, colour);
    const QImage bar = pictures::channelBar(channel);
    const auto component = [channel](const QColor &c) {
        return channel == 0 ? c.red() : channel == 1 ? c.green() : c.blue();
    };
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 1; x < bar.width(); ++x)
            QCOMPARE(at(bar, x, y), at(bar, 0, y));
    }
    for (int y = 16; y < bar.height(); ++y)
        QCOMPARE(at(bar, 0, y), colour);
    // The upper third is the channel colour lifted well toward white, not toward another hue: the
    // channel itself stays full and the other two rise together.
    for (int y = 0; y < 10; ++y) {
        const QColor c = at(bar, 0, y);
        QCOMPARE(component(c), 255);
        const int other = channel == 0 ? c.green() : c.red();
        const int third = channel == 2 ? c.green() : c.blue();
        QCOMPARE(other, third);
        QVERIFY2(other >= 96, qPrintable(QStringLiteral("row %1: %2").arg(y).arg(other)));
    }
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

QTEST_APPLESS_MAIN(TestPictures)
#include "tst_pictures.moc"
