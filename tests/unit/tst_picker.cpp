// SPDX-License-Identifier: MIT
// The picker's dark test, the sample's square (its sizes, the wheel's notches, its place at the
// screen's edges, the average over it), its six-digit sample text, the loupe's place (by screen and device pixel
// ratio), block and trail, the reading of screen pixels stored in any TrueColor layout and the
// pixel a colour is stored as, and the device pixels of an event's place and of a window's move.
#include "core/devicepixels.h"
#include "mixer/loupe.h"
#include "mixer/picker.h"
#include "mixer/stillplace.h"
#include "platform/pixellayout.h"

#include <QColor>
#include <QPainter>
#include <QTest>

#include <cstring>
#include <vector>

using namespace tintavo;

// Checks the picker's arithmetic with plain numbers and small images, so no screen, window or
// pointer is needed. Most slots are table driven: a _data slot fills rows and its partner runs
// once for each. The functions meet in two coordinate systems, the toolkit's units and device
// pixels, tied by a ratio and a screen's origin, and much of the table work pins which way each
// conversion rounds. Two slots go beyond rows: one walks every place of a small screen to show
// that the sampled square stays inside the loupe's block, another compares stored pixels with what
// QPainter paints.
class TestPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dark_data();
    void dark();
    void loupePlacement_data();
    void loupePlacement();
    void loupePlace_data();
    void loupePlace();
    void devicePlace_data();
    void devicePlace();
    void loupeBlock_data();
    void loupeBlock();
    void stillDevicePoint_data();
    void stillDevicePoint();
    void stillSourceRect_data();
    void stillSourceRect();
    void loupeTrail_data();
    void loupeTrail();
    void screenPixel_data();
    void screenPixel();
    void screenBlockRows();
    void fillPixel_data();
    void fillPixel();
    void eventPixel_data();
    void eventPixel();
    void moveTopLeft_data();
    void moveTopLeft();
    void sampleSizeSteps_data();
    void sampleSizeSteps();
    void wheelNotches_data();
    void wheelNotches();
    void sampleSquare_data();
    void sampleSquare();
    void squareLiesInTheLoupeBlock();
    void averageColor_data();
    void averageColor();
};

void TestPicker::dark_data()
{
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("dark");
    QTest::newRow("black") << 0 << 0 << 0 << true;
    // The limit applies to each channel by itself: all three at 63 is dark, and a single one at 64
    // is not.
    QTest::newRow("63 grey is the last dark one") << 63 << 63 << 63 << true;
    QTest::newRow("red at 64") << 64 << 0 << 0 << false;
    QTest::newRow("green at 64") << 0 << 64 << 0 << false;
    // Blue adds least to perceived brightness, so this row would fail if the test weighed the
    // channels into one luminance.
    QTest::newRow("blue at 64") << 0 << 0 << 64 << false;
    QTest::newRow("blue at 100") << 0 << 0 << 100 << false;
    QTest::newRow("white") << 255 << 255 << 255 << false;
}

void TestPicker::dark()
{
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QFETCH(bool, dark);
    QCOMPARE(isDarkSample(QColor(r, g, b)), dark);
}

void TestPicker::loupePlacement_data()
{
    // A 122 x 138 loupe on a 1280 x 1024 screen, 24 pixels from the hot spot.
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("below right in the open") << QPoint(300, 300) << QPoint(324, 324);
    // To the right it would end at 1200 + 24 + 122 = 1346, past 1280, so it goes to the other side
    // at 1054. The vertical place is left alone, as each axis flips on its own.
    QTest::newRow("flips left at the right edge") << QPoint(1200, 300) << QPoint(1200 - 24 - 122, 324);
    QTest::newRow("flips up at the bottom edge") << QPoint(300, 1000) << QPoint(324, 1000 - 24 - 138);
    // 146 is the gap plus the width, 24 + 122, and 162 the gap plus the height, 24 + 138.
    QTest::newRow("flips both in the bottom right corner") << QPoint(1279, 1023) << QPoint(1279 - 146, 1023 - 162);
}

void TestPicker::loupePlacement()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(QPoint, topLeft);
    const QRect screen(0, 0, 1280, 1024);
    // The namespace has to be spelled out: inside the class the bare name finds the slot, which
    // hides the function. The same holds for the other slots named after what they test.
    const QRect placed = tintavo::loupePlacement(hotSpot, QSize(122, 138), screen, 24);
    QCOMPARE(placed.topLeft(), topLeft);
    // Whatever the flips, the loupe must not cover the pixel it shows, and it must lie wholly on
    // the screen.
    QVERIFY(!placed.contains(hotSpot));
    QVERIFY(screen.contains(placed));
}

void TestPicker::loupePlace_data()
{
    // The 122 x 138 loupe beside a pointer given in device pixels, on one or two screens whose
    // places are in the toolkit's units; an empty second screen is none. The toolkit keeps each
    // screen's top left in device pixels; a still scales the desktop about its corner instead.
    QTest::addColumn<QRect>("first");
    QTest::addColumn<qreal>("firstRatio");
    QTest::addColumn<QRect>("second");
    QTest::addColumn<qreal>("secondRatio");
    QTest::addColumn<QPoint>("secondOrigin");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("topLeft");
    const QRect wide(0, 0, 1280, 1024);
    const QRect halved(0, 0, 640, 512);
    const QRect right(1280, 0, 1280, 1024);
    const QRect rightHalved(1280, 0, 640, 512);
    // The second screen's origin in device pixels when the toolkit keeps the top left unscaled, so
    // it equals the logical one.
    const QPoint kept(1280, 0);
    const QRect none;
    // clang-format off
    QTest::newRow("scale 1: below right in the open") << wide << 1.0 << none << 1.0 << QPoint() << QPoint(300, 300) << QPoint(324, 324);
    QTest::newRow("scale 1: flips both in the bottom right corner") << wide << 1.0 << none << 1.0 << QPoint() << QPoint(1279, 1023) << QPoint(1133, 861);
    QTest::newRow("scale 2: the device pointer is halved") << halved << 2.0 << none << 1.0 << QPoint() << QPoint(600, 600) << QPoint(324, 324);
    // 601 / 2 is 300.5, rounded to 301 before the gap of 24 is added.
    QTest::newRow("scale 2: an odd device pixel rounds up") << halved << 2.0 << none << 1.0 << QPoint() << QPoint(601, 601) << QPoint(325, 325);
    // The pointer is at 600 in units, and 600 + 146 passes the screen's width of 640, so the loupe
    // goes to 600 - 146 = 454. Compared in device pixels against 640 or 1280 the result would
    // differ.
    QTest::newRow("scale 2: flips at the right edge in the toolkit's units") << halved << 2.0 << none << 1.0 << QPoint() << QPoint(1200, 600) << QPoint(454, 324);
    QTest::newRow("scale 2: flips up at the bottom edge") << halved << 2.0 << none << 1.0 << QPoint() << QPoint(600, 1000) << QPoint(324, 500 - 24 - 138);
    // The loupe stays on the pointer's screen: it flips at 1280 although the second screen has
    // room to the right.
    QTest::newRow("1 and 1: flips at the edge between them") << wide << 1.0 << right << 1.0 << kept << QPoint(1200, 300) << QPoint(1054, 324);
    // A screen's right edge is exclusive, so x = 1280 is the first column of the second screen.
    QTest::newRow("1 and 1: their shared edge belongs to the second") << wide << 1.0 << right << 1.0 << kept << QPoint(1280, 300) << QPoint(1304, 324);
    QTest::newRow("1 and 1: flips at the second's right edge") << wide << 1.0 << right << 1.0 << kept << QPoint(2500, 300) << QPoint(2354, 324);
    // Only the distance from the screen's corner is scaled: (1400 - 1280) / 2 = 60, then 1280 + 60
    // + 24 = 1364.
    QTest::newRow("1 and 2: halved from the second's own top left") << wide << 1.0 << rightHalved << 2.0 << kept << QPoint(1400, 100) << QPoint(1364, 74);
    QTest::newRow("1 and 2: flips at the second's right edge") << wide << 1.0 << rightHalved << 2.0 << kept << QPoint(2500, 100) << QPoint(1744, 74);
    QTest::newRow("1 and 2: the last device pixel of the first stays there") << wide << 1.0 << rightHalved << 2.0 << kept << QPoint(1279, 100) << QPoint(1133, 124);
    // 300 / 1.5 = 200 gives 1280 + 200 + 24 = 1504, and 301 / 1.5 = 200.67 rounds to 201, hence
    // 225.
    QTest::newRow("1 and 1.5: two thirds from the second's own top left") << wide << 1.0 << QRect(1280, 0, 1280, 720) << 1.5 << kept << QPoint(1580, 301) << QPoint(1504, 225);
    // 1900 / 1.5 = 1266.67 rounds to 1267. That is too near the edge at 1280, so the loupe lands
    // at 1267 - 146 = 1121.
    QTest::newRow("1.5 and 1: the first's edge in its own units") << QRect(0, 0, 1280, 960) << 1.5 << QRect(1920, 0, 1280, 1024) << 1.0 << QPoint(1920, 0) << QPoint(1900, 300) << QPoint(1121, 224);
    QTest::newRow("1.5 and 1: the second unscaled") << QRect(0, 0, 1280, 960) << 1.5 << QRect(1920, 0, 1280, 1024) << 1.0 << QPoint(1920, 0) << QPoint(2000, 100) << QPoint(2024, 124);
    QTest::newRow("2 and 1: the second unscaled") << wide << 2.0 << QRect(2560, 0, 1280, 1024) << 1.0 << QPoint(2560, 0) << QPoint(2600, 100) << QPoint(2624, 124);
    QTest::newRow("2 and 2: the second at its own top left") << wide << 2.0 << QRect(2560, 0, 1280, 1024) << 2.0 << QPoint(2560, 0) << QPoint(2600, 100) << QPoint(2604, 74);
    // Here the device origin, 2560, differs from the logical one, 1280. The offset is taken from
    // the first and added to the second: (2600 - 2560) / 2 = 20, then 1280 + 20 + 24 = 1324.
    QTest::newRow("a still at 2: the second halved from the desktop's corner") << wide << 1.0 << rightHalved << 2.0 << QPoint(2560, 0) << QPoint(2600, 100) << QPoint(1324, 74);
    QTest::newRow("a still at 2: flips at the second's right edge") << wide << 1.0 << rightHalved << 2.0 << QPoint(2560, 0) << QPoint(3800, 100) << QPoint(1900 - 146, 74);
    // 1500 is past the first screen's 1280 device pixels and before the second's start at 2560. It
    // is taken on the first screen's terms, unscaled, and flips to 1500 - 146 = 1354.
    QTest::newRow("a still at 2: between the screens' device pixels is on the first") << wide << 1.0 << rightHalved << 2.0 << QPoint(2560, 0) << QPoint(1500, 100) << QPoint(1354, 124);
    // clang-format on
}

void TestPicker::loupePlace()
{
    QFETCH(QRect, first);
    QFETCH(qreal, firstRatio);
    QFETCH(QRect, second);
    QFETCH(qreal, secondRatio);
    QFETCH(QPoint, secondOrigin);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, topLeft);
    // Each entry is the screen's place in units, its ratio and its top left in device pixels. For
    // the first screen the two corners are the same.
    std::vector<LoupeScreen> screens {{first, firstRatio, first.topLeft()}};
    // An empty rectangle is left out altogether, so the single-screen rows run with a list of one.
    if (!second.isEmpty())
        screens.push_back({second, secondRatio, secondOrigin});
    QCOMPARE(tintavo::loupePlace(pointer, QSize(122, 138), screens), topLeft);
}

void TestPicker::stillDevicePoint_data()
{
    // A pointer's place in a full-screen window (toolkit units) and the device pixel under it.
    QTest::addColumn<QPointF>("local");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("device");
    // clang-format off
    QTest::newRow("scale 1: the same pixel") << QPointF(10.5, 20.5) << QRect(0, 0, 800, 600) << 1.0 << QPoint(10, 20);
    QTest::newRow("scale 2: a whole place is an even pixel") << QPointF(10, 20) << QRect(0, 0, 800, 600) << 2.0 << QPoint(20, 40);
    QTest::newRow("scale 2: half a unit on is the odd pixel") << QPointF(10.5, 20.5) << QRect(0, 0, 800, 600) << 2.0 << QPoint(21, 41);
    // The product is cut down, not rounded: 10.75 * 2 = 21.5 is still inside pixel 21, and 20.99 *
    // 2 = 41.98 inside pixel 41.
    QTest::newRow("scale 2: 10.75 lies in pixel 21, not 22") << QPointF(10.75, 20.99) << QRect(0, 0, 800, 600) << 2.0 << QPoint(21, 41);
    // 10.7 * 1.5 = 16.05 and 0.66 * 1.5 = 0.99, so the second coordinate stays in pixel 0.
    QTest::newRow("scale 1.5") << QPointF(10.7, 0.66) << QRect(0, 0, 800, 600) << 1.5 << QPoint(16, 0);
    // The window's place is relative to its screen, so the screen's corner is added before
    // scaling: (800 + 0.5) * 2 = 1601.
    QTest::newRow("a second screen at scale 2 starts at its own device place") << QPointF(0.5, 0) << QRect(800, 0, 640, 480) << 2.0 << QPoint(1601, 0);
    // 800 * 2 = 1600 is one past the last column, so the result is held to 1599. Without that
    // limit a read of the still would go outside its screen.
    QTest::newRow("the far edge stays on the screen") << QPointF(800, 600) << QRect(0, 0, 800, 600) << 2.0 << QPoint(1599, 1199);
    QTest::newRow("a place before the window is its first pixel") << QPointF(-3, -0.25) << QRect(0, 0, 800, 600) << 1.0 << QPoint(0, 0);
    // clang-format on
}

void TestPicker::stillDevicePoint()
{
    QFETCH(QPointF, local);
    QFETCH(QRect, screen);
    QFETCH(qreal, ratio);
    QFETCH(QPoint, device);
    QCOMPARE(tintavo::stillDevicePoint(local, screen, ratio), device);
}

// The scale is not passed in but follows from the still's size against the desktop's 1440 x 600,
// so 2880 pixels across mean a factor of 2.
void TestPicker::stillSourceRect_data()
{
    // Two screens side by side, 800 x 600 and 640 x 480 (toolkit units), in one still.
    QTest::addColumn<QSize>("still");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("source");
    // clang-format off
    QTest::newRow("at scale 1, the first screen") << QSize(1440, 600) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    QTest::newRow("at scale 1, the second screen") << QSize(1440, 600) << QRect(800, 0, 640, 480) << QRect(800, 0, 640, 480);
    QTest::newRow("at scale 2, the second screen") << QSize(2880, 1200) << QRect(800, 0, 640, 480) << QRect(1600, 0, 1280, 960);
    QTest::newRow("at 1.5, whole pixels") << QSize(2160, 900) << QRect(800, 0, 640, 480) << QRect(1200, 0, 960, 720);
    // Each axis has its own factor, here 1000 / 1440 across and 1 down. The left edge, 555.56, is
    // cut to 555 and the right edge is exactly 1000, which leaves a width of 445.
    QTest::newRow("a still at a scale of no screen") << QSize(1000, 600) << QRect(800, 0, 640, 480) << QRect(555, 0, 445, 480);
    // A still without pixels gives an empty rectangle.
    QTest::newRow("an empty still") << QSize(0, 0) << QRect(0, 0, 800, 600) << QRect();
    // clang-format on
}

void TestPicker::stillSourceRect()
{
    QFETCH(QSize, still);
    QFETCH(QRect, screen);
    QFETCH(QRect, source);
    QCOMPARE(tintavo::stillSourceRect(still, QRect(0, 0, 1440, 600), screen), source);
}

void TestPicker::devicePlace_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QRect>("device");
    // clang-format off
    QTest::newRow("scale 1: the same pixels") << 1.0 << QPoint() << QRect(325, 325, 122, 138);
    QTest::newRow("scale 2: doubled") << 2.0 << QPoint() << QRect(650, 650, 244, 276);
    // The edges move outwards so that no half-covered pixel is lost: left 487.5 goes down to 487,
    // right 447 * 1.5 = 670.5 goes up to 671, and the width is 184. Likewise 694.5 becomes 695,
    // for a height of 208.
    QTest::newRow("scale 1.5: half pixels widened to whole ones") << 1.5 << QPoint() << QRect(487, 487, 184, 208);
    // The screen's corner stays where it is and only the distance from it doubles: 100 + 225 * 2 =
    // 550 and 200 + 125 * 2 = 450.
    QTest::newRow("scale 2 about a screen at 100, 200: from its corner") << 2.0 << QPoint(100, 200) << QRect(550, 450, 244, 276);
    QTest::newRow("scale 1.5 about a screen at 100, 200") << 1.5 << QPoint(100, 200) << QRect(437, 387, 184, 208);
    // clang-format on
}

void TestPicker::devicePlace()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, origin);
    QFETCH(QRect, device);
    QCOMPARE(tintavo::devicePlace(QRect(325, 325, 122, 138), ratio, origin), device);
}

void TestPicker::loupeBlock_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("centre");
    // The block is 15 pixels a side, so 7 lie on either side of the sample: 300 - 7 = 293.
    QTest::newRow("in the open the sample is the middle")
        << QPoint(300, 300) << QRect(293, 293, 15, 15) << QPoint(7, 7);
    // At an edge the block keeps its full size and is moved inside the screen. The sample is then
    // no longer in the middle, and centre says where in the block it is.
    QTest::newRow("the top left corner") << QPoint(0, 0) << QRect(0, 0, 15, 15) << QPoint(0, 0);
    QTest::newRow("the bottom right corner") << QPoint(1279, 1023) << QRect(1265, 1009, 15, 15) << QPoint(14, 14);
}

void TestPicker::loupeBlock()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(QRect, rect);
    QFETCH(QPoint, centre);
    const LoupeBlock block = tintavo::loupeBlock(hotSpot, QRect(0, 0, 1280, 1024));
    QCOMPARE(block.rect, rect);
    QCOMPARE(block.centre, centre);
    // The rule that ties both results together: the block's corner plus centre is always the hot
    // spot, moved block or not.
    QCOMPARE(block.rect.topLeft() + block.centre, hotSpot);
}

void TestPicker::loupeTrail_data()
{
    // The loupe left 100, 100 (122 x 138) at 1000 ms and 400, 100 at 1030 ms; a 15 x 15 block is read.
    QTest::addColumn<QPoint>("block");
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("wait");
    // clang-format off
    QTest::newRow("inside the first place 10 ms after the second left") << QPoint(150, 150) << 1040 << 10;
    // The first place covers x 100 to 221 and y 100 to 237. A block that starts at 215, 230 shares
    // a corner with it, and any overlap is enough to wait.
    QTest::newRow("overlapping its bottom right corner") << QPoint(215, 230) << 1040 << 10;
    // 222 is the first column past the old place, so touching without sharing a pixel costs no
    // wait.
    QTest::newRow("just beside it") << QPoint(222, 150) << 1040 << 0;
    // Each place has its own clock: this one was left at 1030 ms, so 1030 + 50 - 1040 = 40.
    QTest::newRow("inside the second place") << QPoint(450, 150) << 1040 << 40;
    QTest::newRow("the first place once its program has had the time to draw") << QPoint(150, 150) << 1050 << 0;
    // clang-format on
}

void TestPicker::loupeTrail()
{
    QFETCH(QPoint, block);
    QFETCH(int, now);
    QFETCH(int, wait);
    LoupeTrail trail;
    trail.left(QRect(100, 100, 122, 138), 1000);
    trail.left(QRect(400, 100, 122, 138), 1030);
    // QCOMPARE wants both sides of one type, hence the cast of the int column.
    QCOMPARE(trail.waitBeforeReading(QRect(block, QSize(15, 15)), now), qint64(wait));
}

void TestPicker::screenPixel_data()
{
    QTest::addColumn<bool>("trueColor");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("msbFirst");
    QTest::addColumn<uint>("red");
    QTest::addColumn<uint>("green");
    QTest::addColumn<uint>("blue");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QColor>("expected"); // invalid: the layout is not read
    const QColor notRead;
    // clang-format off
    QTest::newRow("24 bits in 32") << true << 32 << false << 0xFF0000u << 0xFF00u << 0xFFu << QByteArray("\x9c\x5b\xa9\x00", 4) << QColor(169, 91, 156);
    // The same colour as the row before with its bytes reversed; both orders must give one result.
    QTest::newRow("24 bits in 32, high byte first") << true << 32 << true << 0xFF0000u << 0xFF00u << 0xFFu << QByteArray("\x00\xa9\x5b\x9c", 4) << QColor(169, 91, 156);
    QTest::newRow("24 bits in 3 bytes") << true << 24 << false << 0xFF0000u << 0xFF00u << 0xFFu << QByteArray("\x9c\x5b\xa9", 3) << QColor(169, 91, 156);
    QTest::newRow("565: full channels read 255") << true << 16 << false << 0xF800u << 0x07E0u << 0x001Fu << QByteArray("\xff\xff", 2) << QColor(255, 255, 255);
    QTest::newRow("565: empty channels read 0") << true << 16 << false << 0xF800u << 0x07E0u << 0x001Fu << QByteArray("\x00\x00", 2) << QColor(0, 0, 0);
    // The bytes make 0xAAD3, which splits into 21, 22 and 19. Each is scaled by its own maximum:
    // 21 * 255 / 31 = 172.7, 22 * 255 / 63 = 89.05 and 19 * 255 / 31 = 156.3, rounded to the
    // nearest.
    QTest::newRow("565: 21, 22, 19 read 173, 89, 156") << true << 16 << false << 0xF800u << 0x07E0u << 0x001Fu << QByteArray("\xd3\xaa", 2) << QColor(173, 89, 156);
    // 16 * 255 / 31 is 131.6, so a division that drops the fraction would give 131 and fail here.
    QTest::newRow("565: red 16 of 31 rounds up to 132") << true << 16 << false << 0xF800u << 0x07E0u << 0x001Fu << QByteArray("\x00\x80", 2) << QColor(132, 0, 0);
    QTest::newRow("565, high byte first") << true << 16 << true << 0xF800u << 0x07E0u << 0x001Fu << QByteArray("\xaa\xd3", 2) << QColor(173, 89, 156);
    QTest::newRow("555: 31, 0, 1 read 255, 0, 8") << true << 16 << false << 0x7C00u << 0x03E0u << 0x001Fu << QByteArray("\x01\x7c", 2) << QColor(255, 0, 8);
    // Channels wider than 8 bits are scaled down in the same way: 512 * 255 / 1023 = 127.6, which
    // rounds to 128.
    QTest::newRow("30 bits: 1023, 512, 0 read 255, 128, 0") << true << 32 << false << 0x3FF00000u << 0x000FFC00u << 0x3FFu << QByteArray("\x00\x00\xf8\x3f", 4) << QColor(255, 128, 0);
    // 0x49 is 010 010 01 in bits. The maxima differ, 7 for red and green and 3 for blue, so 2
    // becomes 73 and 1 becomes 85.
    QTest::newRow("332 in 8 bits: 2, 2, 1 read 73, 73, 85") << true << 8 << false << 0xE0u << 0x1Cu << 0x03u << QByteArray("\x49", 1) << QColor(73, 73, 85);
    QTest::newRow("a colour map index is not read") << false << 8 << false << 0u << 0u << 0u << QByteArray("\x49", 1) << notRead;
    QTest::newRow("4 bits a pixel are not read") << true << 4 << false << 0x8u << 0x4u << 0x3u << QByteArray("\x49", 1) << notRead;
    // The layout is a readable one, but the pixel needs 4 bytes and the buffer has 3, so the call
    // must refuse before it reads.
    QTest::newRow("too few bytes for the pixel") << true << 32 << false << 0xFF0000u << 0xFF00u << 0xFFu << QByteArray("\x9c\x5b\xa9", 3) << notRead;
    // clang-format on
}

void TestPicker::screenPixel()
{
    QFETCH(bool, trueColor);
    QFETCH(int, bits);
    QFETCH(bool, msbFirst);
    QFETCH(uint, red);
    QFETCH(uint, green);
    QFETCH(uint, blue);
    QFETCH(QByteArray, bytes);
    QFETCH(QColor, expected);
    const platform::PixelLayout layout {trueColor, bits, msbFirst, red, green, blue};
    // A colour that is none of the expected ones, so the last check can tell a pixel left alone
    // from one written.
    const QColor untouched(1, 2, 3);
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(untouched);
    // With a single row the buffer's size also serves as the length of a row.
    const bool read = platform::convertScreenPixels(
        reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), bytes.size(), 1, 1, layout, &image, 0, 0);
    QCOMPARE(read, expected.isValid());
    QCOMPARE(image.pixelColor(0, 0), expected.isValid() ? expected : untouched);
}

void TestPicker::screenBlockRows()
{
    // A 3 x 2 block of 16-bit pixels whose rows are padded to 8 bytes, put at 1, 1 of a larger image.
    const platform::PixelLayout layout {true, 16, false, 0xF800u, 0x07E0u, 0x001Fu};
    // The length is given because the data holds zero bytes, at which a plain string would end.
    // Each row is three pixels and two bytes of 0xEE padding, which would show up as a wrong
    // colour if the rows were read without their stride.
    const QByteArray rows("\x00\x00\x1f\x00\xe0\x07\xee\xee"
                          "\x00\xf8\xff\xff\xd3\xaa\xee\xee",
        16);
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QVERIFY(platform::convertScreenPixels(
        reinterpret_cast<const uchar *>(rows.constData()), rows.size(), 8, 3, 2, layout, &image, 1, 1));
    QCOMPARE(image.pixelColor(1, 1), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(2, 1), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(3, 1), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(1, 2), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(2, 2), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(3, 2), QColor(173, 89, 156));
    // The column right of the block keeps its grey: the padding was not taken for a fourth pixel.
    QCOMPARE(image.pixelColor(4, 2), QColor(Qt::gray));
    // The last row cut short: nothing is written.
    image.fill(Qt::gray);
    // The pixels need 8 + 6 = 14 bytes and only 13 are offered. The first row is complete, yet it
    // must not be written either.
    QVERIFY(!platform::convertScreenPixels(
        reinterpret_cast<const uchar *>(rows.constData()), 13, 8, 3, 2, layout, &image, 1, 1));
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::gray));
}

void TestPicker::fillPixel_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<uint>("red");
    QTest::addColumn<uint>("green");
    QTest::addColumn<uint>("blue");
    QTest::addColumn<QImage::Format>("picture"); // what the toolkit paints a window of that visual into
    QTest::addColumn<uint>("orange"); // the pixel of 0xFF8040
    // clang-format off
    QTest::newRow("24 bits") << 24 << 0xFF0000u << 0xFF00u << 0xFFu << QImage::Format_RGB32 << 0xFF8040u;
    // A 32-bit window has an alpha byte above the colour masks. It must be filled with ones, or
    // the window would be transparent there.
    QTest::newRow("32 bits: alpha opaque") << 32 << 0xFF0000u << 0xFF00u << 0xFFu << QImage::Format_ARGB32_Premultiplied << 0xFFFF8040u;
    // 255 >> 3 = 31, 128 >> 2 = 32 and 64 >> 3 = 8, put together as 0xF800 + 0x0400 + 0x0008 =
    // 0xFC08.
    QTest::newRow("16 bits, 565: low bits dropped") << 16 << 0xF800u << 0x07E0u << 0x001Fu << QImage::Format_RGB16 << 0xFC08u;
    QTest::newRow("15 bits, 555") << 15 << 0x7C00u << 0x03E0u << 0x001Fu << QImage::Format_RGB555 << 0x7E08u;
    // Red's mask is the lowest byte, so the hex digits read in the order blue, green, red. RGB888
    // keeps red at the lowest address, which is the same pixel on a little-endian machine.
    QTest::newRow("24 bits, blue first") << 24 << 0xFFu << 0xFF00u << 0xFF0000u << QImage::Format_RGB888 << 0x4080FFu;
    // clang-format on
}

void TestPicker::fillPixel()
{
    QFETCH(int, depth);
    QFETCH(uint, red);
    QFETCH(uint, green);
    QFETCH(uint, blue);
    QFETCH(QImage::Format, picture);
    QFETCH(uint, orange);
    // Depth counts the bits that carry colour or alpha, while the layout wants the bits a pixel
    // takes up in storage: depth 24 is stored in 32, depth 15 in 16.
    const platform::PixelLayout layout {true, depth > 16 ? 32 : 16, false, red, green, blue};
    QCOMPARE(platform::pixelOfColour(qRgb(0xFF, 0x80, 0x40), layout, depth), orange);
    // Every colour of a coarse cube is the pixel the toolkit's paint stores in the window's picture.
    QImage painted(1, 1, picture);
    // Steps of 15 take in both 0 and 255, which gives 18 values a channel and 5832 colours for
    // each row. They include values whose low bits are not zero, where dropping and rounding
    // differ.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                {
                    // The painter lives in a block of its own so that it has ended before the
                    // image's memory is read.
                    QPainter painter(&painted);
                    painter.fillRect(0, 0, 1, 1, QColor(r, g, b));
                }
                // Starts at zero because fewer than four bytes may be copied: 2 for the 16-bit
                // pictures and 3 for RGB888. The unfilled high bytes must read 0.
                quint32 stored = 0; // little-endian
                std::memcpy(&stored, painted.constBits(), size_t(painted.depth() / 8));
                // Bits above the depth (the alpha of a 24-bit window's 32-bit picture) do not reach the screen.
                if (depth < 32)
                    stored &= (1u << depth) - 1;
                // At depth 32 nothing is masked off, so alpha is compared too; a shift of 1u by 32
                // would also be undefined.
                QCOMPARE(platform::pixelOfColour(qRgb(r, g, b), layout, depth), stored);
            }
        }
    }
}

void TestPicker::eventPixel_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("origin"); // the screen's left edge, in both units
    QTest::newRow("scale 1") << 1.0 << 0;
    QTest::newRow("scale 1.25") << 1.25 << 0;
    QTest::newRow("scale 1.5") << 1.5 << 0;
    QTest::newRow("scale 2") << 2.0 << 0;
    QTest::newRow("scale 1.25, a screen at 1280") << 1.25 << 1280;
    QTest::newRow("scale 1.5, a screen at 1280") << 1.5 << 1280;
    QTest::newRow("scale 2, a screen at 1280") << 2.0 << 1280;
}

void TestPicker::eventPixel()
{
    QFETCH(qreal, ratio);
    QFETCH(int, origin);
    const QPointF from(origin, 0);
    // The toolkit's place for each device pixel of a 4K-wide screen, divided as the toolkit divides it.
    for (int x = origin; x < origin + 3840; ++x) {
        // The row grows with the column, so one loop checks both coordinates along a diagonal. The
        // column starts from the screen's edge and the row from 0.
        const int y = x - origin;
        const QPointF global = from + (QPointF(x, y) - from) / ratio;
        // Dividing by a ratio such as 1.5 and multiplying back can land a hair below the whole
        // number, where plain cutting would give the pixel before. Every pixel across the width
        // must come back as itself.
        QCOMPARE(devicePixelAt(global, from.toPoint(), ratio), QPoint(x, y));
    }
    // Between pixels, the pointer is on the pixel whose area holds it.
    const QPointF between = from + (QPointF(origin + 7.5, 9.75) - from) / ratio;
    // 7.5 and 9.75 belong to pixels 7 and 9. Rounding to the nearest would make them 8 and 10, so
    // the tolerance for division errors has to stay small.
    QCOMPARE(devicePixelAt(between, from.toPoint(), ratio), QPoint(origin + 7, 9));
}

void TestPicker::moveTopLeft_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QPoint>("logical");
    QTest::addColumn<QPoint>("device");
    // clang-format off
    QTest::newRow("scale 1: the same pixel") << 1.0 << QPoint(0, 0) << QPoint(325, 77) << QPoint(325, 77);
    QTest::newRow("scale 1.25: 406.25 rounds down") << 1.25 << QPoint(0, 0) << QPoint(325, 77) << QPoint(406, 96);
    // 325 * 1.5 = 487.5 goes up to 488 and 77 * 1.5 = 115.5 to 116. devicePlace turns the same 325
    // into 487, because it widens a rectangle, while this rounds a single point.
    QTest::newRow("scale 1.5: 487.5 rounds up") << 1.5 << QPoint(0, 0) << QPoint(325, 77) << QPoint(488, 116);
    QTest::newRow("scale 2: doubled") << 2.0 << QPoint(0, 0) << QPoint(325, 77) << QPoint(650, 154);
    // The screen's edge is kept and the 20 units beyond it are doubled: 1280 + 40 = 1320.
    QTest::newRow("scale 2, a screen at 1280: from its edge") << 2.0 << QPoint(1280, 0) << QPoint(1300, 77) << QPoint(1320, 154);
    QTest::newRow("scale 2, left of the screen's edge") << 2.0 << QPoint(0, 0) << QPoint(-30, -5) << QPoint(-60, -10);
    // clang-format on
}

void TestPicker::moveTopLeft()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, origin);
    QFETCH(QPoint, logical);
    QFETCH(QPoint, device);
    QCOMPARE(deviceTopLeft(logical, origin, ratio), device);
}

void TestPicker::sampleSizeSteps_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("stepped");
    // clang-format off
    QTest::newRow("1 up to 3") << 1 << 1 << 3;
    // The rows walk through the sizes 1, 3, 5, 9 and 15. Steps count places in that list, not
    // pixels.
    QTest::newRow("5 up to 9, not 7") << 5 << 1 << 9;
    QTest::newRow("9 up to 15") << 9 << 1 << 15;
    QTest::newRow("15 stays the largest") << 15 << 1 << 15;
    QTest::newRow("15 down to 9") << 15 << -1 << 9;
    QTest::newRow("1 stays the smallest") << 1 << -1 << 1;
    QTest::newRow("two notches at once") << 1 << 2 << 5;
    // More steps than there are sizes end at the smallest and do not wrap round.
    QTest::newRow("a fast spin stops at 1") << 15 << -9 << 1;
    QTest::newRow("a side between sizes counts as 1") << 4 << 0 << 1;
    // An unknown side is first taken as 1 and then stepped, so 7 leads to 3 and not to its
    // neighbour 9.
    QTest::newRow("a side between sizes steps from 1") << 7 << 1 << 3;
    QTest::newRow("0 counts as 1") << 0 << 0 << 1;
    // clang-format on
}

void TestPicker::sampleSizeSteps()
{
    QFETCH(int, side);
    QFETCH(int, steps);
    QFETCH(int, stepped);
    QCOMPARE(steppedSampleSize(side, steps), stepped);
}

void TestPicker::wheelNotches_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("notches");
    // clang-format off
    QTest::newRow("a mouse notch up") << QList {120} << QList {1};
    QTest::newRow("a mouse notch down") << QList {-120} << QList {-1};
    QTest::newRow("two notches in one event") << QList {240} << QList {2};
    // Deltas add up until they reach 120: 50, 100, then 150 gives a notch and leaves 30, and the
    // last 50 makes 80, which is not enough.
    QTest::newRow("a touchpad a little at a time") << QList {50, 50, 50, 50} << QList {0, 0, 1, 0};
    QTest::newRow("a touchpad down") << QList {-70, -70} << QList {0, -1};
    // A change of direction drops what was gathered: -100 starts from zero, and -20 more completes
    // a notch down. Had the 100 been kept, the sum would be only -20 and no notch would come.
    QTest::newRow("a turn back forgets the way up") << QList {100, -100, -20} << QList {0, 0, -1};
    // clang-format on
}

void TestPicker::wheelNotches()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, notches);
    // One object takes all the deltas of a row, because the remainder carried between events is
    // what is being tested.
    WheelNotches wheel;
    QList<int> got;
    // as_const keeps the range loop from detaching the shared list.
    for (int delta : std::as_const(deltas))
        got.append(wheel.add(delta));
    QCOMPARE(got, notches);
}

void TestPicker::sampleSquare_data()
{
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<int>("side");
    QTest::addColumn<QRect>("square");
    // clang-format off
    QTest::newRow("one pixel is the hot spot's") << QPoint(300, 200) << 1 << QRect(300, 200, 1, 1);
    QTest::newRow("3 centred on the hot spot") << QPoint(300, 200) << 3 << QRect(299, 199, 3, 3);
    QTest::newRow("15 centred on the hot spot") << QPoint(300, 200) << 15 << QRect(293, 193, 15, 15);
    // The full square would span columns -2 to 2. What lies off the screen is cut away, leaving 3
    // columns, and unlike the loupe's block it is not moved inside.
    QTest::newRow("5 at the left edge keeps what is on the screen") << QPoint(0, 200) << 5 << QRect(0, 198, 3, 5);
    // 1279 - 4 = 1275 to the last column, 1279, leaves 5 of 9, and the rows do the same.
    QTest::newRow("9 in the bottom right corner") << QPoint(1279, 1023) << 9 << QRect(1275, 1019, 5, 5);
    // Rows -6 to 8 are cut to 0 to 8, nine rows, while the columns stay whole.
    QTest::newRow("15 one pixel in from the top") << QPoint(640, 1) << 15 << QRect(633, 0, 15, 9);
    // clang-format on
}

void TestPicker::sampleSquare()
{
    QFETCH(QPoint, hotSpot);
    QFETCH(int, side);
    QFETCH(QRect, square);
    QCOMPARE(tintavo::sampleSquare(hotSpot, side, QRect(0, 0, 1280, 1024)), square);
}

// The pick reads the loupe's block alone and averages inside it: the square, however it is cut,
// must lie in the block, which moves inside the screen at its edges.
void TestPicker::squareLiesInTheLoupeBlock()
{
    // Small enough to try every pixel with every size, yet larger than the block's 15 pixels both
    // ways, so there are places in the open as well as at all edges and corners.
    const QRect screen(0, 0, 40, 30);
    for (int side : kSampleSizes) {
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QPoint hotSpot(x, y);
                const QRect square = tintavo::sampleSquare(hotSpot, side, screen);
                // The hot spot must also survive the cutting, or the average would leave out the
                // very pixel pointed at.
                if (!tintavo::loupeBlock(hotSpot, screen).rect.contains(square) || !square.contains(hotSpot))
                    QFAIL(qPrintable(QStringLiteral("side %1 at %2, %3").arg(side).arg(x).arg(y)));
            }
        }
    }
}

void TestPicker::averageColor_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QColor>("average");
    // A checkerboard of (200, 100, 50) where x + y is even and (30, 60, 90) elsewhere.
    QImage board(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            board.setPixel(x, y, (x + y) % 2 ? qRgb(30, 60, 90) : qRgb(200, 100, 50));
    }
    // Rounding: each channel's mean lands on or near a half.
    QImage halves(2, 1, QImage::Format_RGB32);
    // The means are 0.5, 254.5 and 11.5, so every channel sits exactly on a half.
    halves.setPixel(0, 0, qRgb(0, 254, 10));
    halves.setPixel(1, 0, qRgb(1, 255, 13));
    QImage thirds(3, 1, QImage::Format_RGB32);
    thirds.fill(qRgb(0, 0, 0));
    thirds.setPixel(2, 0, qRgb(1, 2, 255));
    // clang-format off
    QTest::newRow("one pixel is itself") << board << QRect(1, 1, 1, 1) << QColor(200, 100, 50);
    // Red is (5 * 200 + 4 * 30) / 9 = 124.4, green 740 / 9 = 82.2 and blue 610 / 9 = 67.8, each
    // rounded to the nearest.
    QTest::newRow("3x3 on a light pixel: five light, four dark") << board << QRect(1, 1, 3, 3) << QColor(124, 82, 68);
    QTest::newRow("3x3 on a dark pixel: four light, five dark") << board << QRect(0, 1, 3, 3) << QColor(106, 78, 72);
    // Three pixels of each kind, so the result lies midway: (200 + 30) / 2 = 115.
    QTest::newRow("an even count, as at an edge, is a true mean") << board << QRect(0, 0, 2, 3) << QColor(115, 80, 70);
    QTest::newRow("halves round up") << halves << halves.rect() << QColor(1, 255, 12);
    // 1 / 3 becomes 0, 2 / 3 becomes 1, and 255 / 3 is exactly 85.
    QTest::newRow("a third rounds down, two thirds up") << thirds << thirds.rect() << QColor(0, 1, 85);
    // Only columns and rows 4 and 5 exist, so the sum is divided by the 4 pixels found, not by the
    // 25 asked for.
    QTest::newRow("an area past the image is cut to it") << board << QRect(4, 4, 5, 5) << QColor(115, 80, 70);
    // The area lies wholly outside the image, so there is no pixel to divide by, and the answer is
    // a valid black.
    QTest::newRow("an empty area is black") << board << QRect(7, 7, 2, 2) << QColor(0, 0, 0);
    // clang-format on
}

void TestPicker::averageColor()
{
    QFETCH(QImage, image);
    QFETCH(QRect, area);
    QFETCH(QColor, average);
    QCOMPARE(tintavo::averageColor(image, area), average);
}

// No application object is needed here either: the only painting is a plain fill into a QImage.
QTEST_APPLESS_MAIN(TestPicker)
#include "tst_picker.moc"
