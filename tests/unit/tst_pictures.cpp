// SPDX-License-Identifier: MIT
// The drawn pictures: sizes and formats, the palette's bands, the channel bars.
#include "tst_pictures.h"

#include "resources/pictures.h"

#include <QTest>

#include <algorithm>

using namespace tintavo;
using namespace tintavo::testing;

// Asks the functions in pictures for their images and judges them by size, format and single
// pixels. A test with a _data partner runs once per row of the table that partner fills, and
// QFETCH takes the row's values by column name. No image is kept between tests; at() turns one
// pixel into a QColor so that whole colours or single channels can be compared. The palette is
// read as 15 bands of two rows, 198 columns wide, and a channel bar as 29 rows whose first column
// stands for the rest once the rows are known to be even.
void TestPictures::sizeAndFormat_data()
{
    QTest::addColumn<QImage>("picture");
    // Drawn by a second call with the same argument, so that sizeAndFormat() sets two separate
    // drawings side by side.
    QTest::addColumn<QImage>("again");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    // The format column holds ints, and QTest requires a streamed value to have exactly its
    // column's type, so the enumerators are converted to int first, here and in the int(...) casts
    // below.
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

// QCOMPARE leaves the function at the first mismatch, so a wrong size or format is reported as
// such before the pixels are compared.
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

// Column 197 repeats column 0, so the hue circle is 197 columns long. Column 98 is therefore
// almost half way round from red, 98 / 197 of 360 degrees being about 179, which is where cyan
// lies.
void TestPictures::paletteTopBand_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    // clang-format off
    QTest::newRow("peach over red") << 0 << QColor(255, 231, 218);
    QTest::newRow("sky over cyan") << 98 << QColor(228, 242, 252);
    // clang-format on
}

// Rows 0 and 1 form the first band, so both must show the same colour.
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
    // Addition binds tighter than <<, so the first value streamed is the band's upper row. For i =
    // 3 that is row 22 with red 129; for i = 6 it is row 28, whose partner 29 is the last row of
    // the image.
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

// Goes down the palette column by column, first within the bands and then from band to band.
void TestPictures::paletteBandsLightenUpAndDarkenDown()
{
    const QImage image = pictures::palette();
    QVERIFY(!image.hasAlphaChannel());
    for (int x = 0; x < image.width(); ++x) {
        // Once both rows of a band are known to be equal, the checks below need only the upper row
        // of a band.
        for (int band = 0; band < 15; ++band)
            QCOMPARE(at(image, x, 2 * band + 1), at(image, x, 2 * band));
        // Each band is at least as light as the one below it in every channel, and lighter in sum.
        for (int band = 0; band < 14; ++band) {
            // The loop stops at band 13, which compares row 26 with row 28; one more turn would
            // read row 30, past the end of the image.
            const QColor upper = at(image, x, 2 * band);
            const QColor lower = at(image, x, 2 * band + 2);
            QVERIFY2(upper.red() >= lower.red() && upper.green() >= lower.green() && upper.blue() >= lower.blue()
                    && upper.red() + upper.green() + upper.blue() > lower.red() + lower.green() + lower.blue(),
                qPrintable(QStringLiteral("column %1, band %2").arg(x).arg(band + 1)));
        }
        // The weakest channel has to reach 200 here, so the top band is pale in all hues: for the
        // sky colour (228, 242, 252) the value tested is 228. At the bottom the strongest channel
        // may not pass 50, as with the red of 40 in column 0.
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
        // With the last column equal to the first, the neighbour check below also covers the seam:
        // the step from column 196 to 197 is the step from 196 back to column 0.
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

// Reads the bar in three steps: evenness across, the pure colour from row 16 down, and the
// lightened rows 0 to 9. Rows 10 to 15 are tested for evenness alone, which leaves the transition
// between the two parts free.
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
        // Picks the two channels that are not under test: green and blue for red, red and blue for
        // green, red and green for blue.
        const int other = channel == 0 ? c.green() : c.red();
        const int third = channel == 2 ? c.green() : c.blue();
        QCOMPARE(other, third);
        QVERIFY2(other >= 96, qPrintable(QStringLiteral("row %1: %2").arg(y).arg(other)));
    }
}

// This main creates no application object, which is enough for QImage and QColor. A test that
// needs a QPixmap or a widget would need another macro.
QTEST_APPLESS_MAIN(TestPictures)
