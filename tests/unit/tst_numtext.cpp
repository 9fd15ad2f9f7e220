// SPDX-License-Identifier: MIT
// Number and text conventions, the code label, packed colours and the screen clamp.
#include "core/numtext.h"
#include "core/placement.h"
#include "mixer/notation.h"

#include <QTest>

#include <cmath>

using namespace tintavo;

// Tests the small conversions that captions, settings and window placement rest on. leadingNumber
// reads a caption leniently, while parseStoredNumber takes a stored text whole or not at all.
// roundHalfEven and singleText fix how numbers are rounded and written, and codeLabelText and
// splitPacked turn channels into a code and a packed integer into channels. The last two tests
// place a window given in twips, 1440 to the inch, inside a screen; placeOnScreen is also run on
// its own result, to show that closing and starting again does not move the window.
class TestNumText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    void roundHalfEven_data();
    void roundHalfEven();
    void singleText_data();
    void singleText();
    void parseStoredNumber_data();
    void parseStoredNumber();
    void codeLabel_data();
    void codeLabel();
    void splitPacked_data();
    void splitPacked();
    void clampToScreen_data();
    void clampToScreen();
    void placeOnScreen_data();
    void placeOnScreen();
};

void TestNumText::leadingNumber_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("value");
    // clang-format off
    QTest::newRow("a fraction") << "12.5" << 12.5;
    QTest::newRow("a whole number") << "255" << 255.0;
    QTest::newRow("text gives 0") << "abc" << 0.0;
    QTest::newRow("empty gives 0") << "" << 0.0;
    // Reading stops at the first character that cannot continue the number, so 58abc gives 58. A
    // minus sign stops it at once, which is why -5 gives 0.
    QTest::newRow("trailing text is ignored") << "58abc" << 58.0;
    QTest::newRow("a point without digits after it") << "12." << 12.0;
    QTest::newRow("no sign is read") << "-5" << 0.0;
    // These are digits to QChar::isDigit as well, so the row shows that just 0 to 9 count.
    QTest::newRow("full-width digits are not ours") << QString::fromUtf8("１２") << 0.0;
    // clang-format on
}

void TestNumText::leadingNumber()
{
    QFETCH(QString, caption);
    QFETCH(double, value);
    // The slot has the same name as the function under test. Without the namespace the call would
    // find the slot. The other tests here do the same.
    QCOMPARE(tintavo::leadingNumber(caption), value);
}

void TestNumText::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qlonglong>("rounded");
    // clang-format off
    QTest::newRow("12.5 goes down to even") << 12.5 << 12LL;
    QTest::newRow("13.5 goes up to even") << 13.5 << 14LL;
    QTest::newRow("0.5 gives 0") << 0.5 << 0LL;
    // Rounding halves up would give 255 here, and 13 for 12.5. A half goes to the even neighbour
    // instead.
    QTest::newRow("254.5 gives 254") << 254.5 << 254LL;
    QTest::newRow("255.4 gives 255") << 255.4 << 255LL;
    QTest::newRow("below half") << 12.49 << 12LL;
    QTest::newRow("negative half") << -2.5 << -2LL;
    // 1e300 does not fit a 64-bit integer, and converting it directly would be undefined. The
    // result stops at 9e18, a little inside the type's limit of about 9.22e18.
    QTest::newRow("huge saturates") << 1e300 << 9000000000000000000LL;
    QTest::newRow("huge negative saturates") << -1e300 << -9000000000000000000LL;
    // Infinity is not treated as a huge number: it gives 0, not the saturated value.
    QTest::newRow("infinity gives 0") << double(INFINITY) << 0LL;
    // clang-format on
}

void TestNumText::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(qlonglong, rounded);
    QCOMPARE(tintavo::roundHalfEven(value), rounded);
}

void TestNumText::singleText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("whole") << 255.0f << "255";
    QTest::newRow("negative whole") << -4500.0f << "-4500";
    QTest::newRow("half") << 58.5f << "58.5";
    QTest::newRow("seven significant digits") << 12.345678f << "12.34568";
    QTest::newRow("two thirds") << (2.0f / 3.0f) << "0.6666667";
    // The float holds 674676.25 exactly, so the eighth digit is a true tie and the seventh stays
    // at the even 2. In the next row 52236.625 ends in 2 for the same reason.
    QTest::newRow("an exact tie rounds to even") << 674676.25f << "674676.2";
    QTest::newRow("another exact tie rounds to even") << 52236.625f << "52236.62";
    // Eight digits do not fit into seven, so the text turns to an exponent. The last 5 is again a
    // tie: 1579010 stays even, and its final zero is dropped.
    QTest::newRow("whole beyond seven digits") << 15790105.0f << "1.57901e+07";
    // clang-format on
}

void TestNumText::singleText()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(tintavo::singleText(value), text);
}

void TestNumText::parseStoredNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    // clang-format off
    QTest::newRow("decimal") << "1193046" << true << 1193046.0;
    QTest::newRow("negative") << "-300" << true << -300.0;
    QTest::newRow("fraction") << "12.5" << true << 12.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("blanks around") << "  42 " << true << 42.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("text") << "abc" << false << 0.0;
    // leadingNumber would read 12 from this text. A stored number with anything but blanks around
    // it is refused.
    QTest::newRow("number then text") << "12abc" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    // The form is valid but the value is beyond the range of a double, so there is no number
    // rather than an infinity.
    QTest::newRow("overflowing exponent") << "1e999" << false << 0.0;
    // clang-format on
}

void TestNumText::parseStoredNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const auto parsed = tintavo::parseStoredNumber(text);
    QCOMPARE(parsed.has_value(), valid);
    // The value column is just a filler in the refused rows, and an empty optional must not be
    // dereferenced.
    if (valid)
        QCOMPARE(*parsed, value);
}

void TestNumText::codeLabel_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("label");
    const QStringList steel {"58", "110", "165"};
    // clang-format off
    QTest::newRow("0: red first") << 0 << steel << "3A6EA5";
    QTest::newRow("1: blue first") << 1 << steel << "A56E3A";
    QTest::newRow("0: black is padded") << 0 << QStringList {"0", "0", "0"} << "000000";
    QTest::newRow("1: black is padded") << 1 << QStringList {"0", "0", "0"} << "000000";
    QTest::newRow("0: red") << 0 << QStringList {"255", "0", "0"} << "FF0000";
    QTest::newRow("1: red") << 1 << QStringList {"255", "0", "0"} << "0000FF";
    // The channels are rounded before they are written: 12.5 becomes 12 (0C) and 13.5 becomes 14
    // (0E).
    QTest::newRow("12.5 counts as 12") << 0 << QStringList {"12.5", "13.5", "0"} << "0C0E00";
    // From 2 to 7 the label is a fixed placeholder that does not depend on the colour.
    QTest::newRow("2: placeholder") << 2 << steel << "RGB( )";
    QTest::newRow("3: placeholder") << 3 << steel << "r,g,b";
    QTest::newRow("4: placeholder") << 4 << steel << "R,G,B";
    QTest::newRow("5: placeholder") << 5 << steel << "rgb( )";
    QTest::newRow("6: placeholder") << 6 << steel << "hsl( )";
    QTest::newRow("7: placeholder") << 7 << steel << "oklch";
    // clang-format on
}

void TestNumText::codeLabel()
{
    QFETCH(int, codeType);
    QFETCH(QStringList, captions);
    QFETCH(QString, label);
    // The captions pass through a ColorState, so its reading and rounding of them are tested along
    // with the label.
    const auto text = codeLabelText(
        Notation(codeType), ColorState(ChannelCaptions {captions[0], captions[1], captions[2]}).channels());
    QVERIFY(text.has_value());
    QCOMPARE(*text, label);
    QVERIFY(!codeLabelText(Notation(9), {}).has_value());
    QVERIFY(!codeLabelText(Notation(-1), {}).has_value());
}

void TestNumText::splitPacked_data()
{
    QTest::addColumn<int>("packed");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("g");
    QTest::addColumn<int>("b");
    // clang-format off
    QTest::newRow("white") << 16777215 << 255 << 255 << 255;
    // 1193046 is 0x123456. Red is the lowest byte, 0x56 = 86, then green 0x34 = 52, and blue the
    // highest, 0x12 = 18.
    QTest::newRow("123456 hex") << 1193046 << 86 << 52 << 18;
    QTest::newRow("steel blue") << 10841658 << 58 << 110 << 165;
    QTest::newRow("black") << 0 << 0 << 0 << 0;
    // clang-format on
}

void TestNumText::splitPacked()
{
    QFETCH(int, packed);
    QFETCH(int, r);
    QFETCH(int, g);
    QFETCH(int, b);
    QCOMPARE(tintavo::splitPacked(packed), (Channels {r, g, b}));
    // Packing the three channels must give the same integer back, so the two functions have to
    // agree on the byte order.
    QCOMPARE(packedColor(r, g, b), packed);
}

void TestNumText::clampToScreen_data()
{
    // A 269 x 143 pixel outer window on a 1280 x 1024 screen, all in twips.
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");
    QTest::addColumn<QPointF>("placed");
    // clang-format off
    QTest::newRow("inside stays") << 1500.0f << 900.0f << QPointF(1500, 900);
    QTest::newRow("left of the screen") << -300.0f << 0.0f << QPointF(0, 0);
    QTest::newRow("above the screen") << 0.0f << -45.0f << QPointF(0, 0);
    // At 15 twips to the pixel the window is 4035 wide and the screen 19200, so the left edge can
    // go no further than 15165. The bottom row works the same way with the heights.
    QTest::newRow("beyond the right edge") << 30000.0f << 0.0f << QPointF(19200 - 4035, 0);
    QTest::newRow("below the bottom") << 0.0f << 99999.0f << QPointF(0, 15360 - 2145);
    // clang-format on
}

void TestNumText::clampToScreen()
{
    QFETCH(float, left);
    QFETCH(float, top);
    QFETCH(QPointF, placed);
    QCOMPARE(tintavo::clampToScreen(left, top, 4035, 2145, 19200, 15360), placed);
}

void TestNumText::placeOnScreen_data()
{
    // The mixer's frame in device pixels at each scale, on a 1280 x 1024 screen: its place from the
    // stored twips (-1 for no left edge stored), and what the close then stores.
    QTest::addColumn<double>("ratio");
    // The sizes are device pixels, while the stored place is in twips, which do not depend on the
    // scale. A device pixel is 15 twips divided by the ratio: 12 at 1.25x, 10 at 1.5x, 7.5 at 2x
    // and 5 at 3x.
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");
    QTest::addColumn<QPoint>("placed");
    QTest::addColumn<QPointF>("stored");
    // clang-format off
    QTest::newRow("1x first run at the right edge") << 1.0 << QSize(265, 139) << -1.0 << 0.0 << QPoint(1015, 0) << QPointF(15225, 0);
    QTest::newRow("1x below the bottom") << 1.0 << QSize(265, 139) << 3000.0 << 99999.0 << QPoint(200, 885) << QPointF(3000, 13275);
    // With no left edge stored the window goes to the far right: 1280 - 331 = 949 pixels, stored
    // as 949 * 12 = 11388 twips.
    QTest::newRow("1.25x first run at the right edge") << 1.25 << QSize(331, 169) << -1.0 << 0.0 << QPoint(949, 0) << QPointF(11388, 0);
    QTest::newRow("1.25x below the bottom") << 1.25 << QSize(331, 169) << 3000.0 << 99999.0 << QPoint(250, 855) << QPointF(3000, 10260);
    QTest::newRow("1.5x first run at the right edge") << 1.5 << QSize(397, 198) << -1.0 << 0.0 << QPoint(883, 0) << QPointF(8830, 0);
    QTest::newRow("1.5x below the bottom") << 1.5 << QSize(397, 198) << 3000.0 << 99999.0 << QPoint(300, 826) << QPointF(3000, 8260);
    QTest::newRow("2x first run at the right edge") << 2.0 << QSize(528, 257) << -1.0 << 0.0 << QPoint(752, 0) << QPointF(5640, 0);
    // The lowest top is 1024 - 257 = 767 pixels, and 767 * 7.5 = 5752.5. The half twip has to be
    // stored, or the next start could land on another pixel.
    QTest::newRow("2x below the bottom, an odd pixel") << 2.0 << QSize(528, 257) << 3000.0 << 99999.0 << QPoint(400, 767) << QPointF(3000, 5752.5);
    QTest::newRow("2x stored by an older close") << 2.0 << QSize(528, 257) << 5625.0 << 0.0 << QPoint(750, 0) << QPointF(5625, 0);
    // Both axes are handled apart: the left edge is pulled back to 1280 - 793 = 487, while the
    // top, 100 / 5 = 20, already fits and stays.
    QTest::newRow("3x beyond the right edge") << 3.0 << QSize(793, 380) << 99999.0 << 100.0 << QPoint(487, 20) << QPointF(2435, 100);
    // clang-format on
}

void TestNumText::placeOnScreen()
{
    QFETCH(double, ratio);
    QFETCH(QSize, outer);
    QFETCH(double, left);
    QFETCH(double, top);
    QFETCH(QPoint, placed);
    QFETCH(QPointF, stored);
    const QSize screen(1280, 1024);
    // The column cannot hold an empty optional, so a negative left edge stands for one.
    const std::optional<double> storedLeft = left < 0 ? std::nullopt : std::optional(left);
    QCOMPARE(tintavo::placeOnScreen(storedLeft, top, outer, screen, ratio), placed);
    // Does what a close does, turning the placed pixels back into twips. It starts from the
    // expected place, so a wrong placement does not blur this check.
    const QPointF closed(
        tintavo::devicePixelsToTwips(placed.x(), ratio), tintavo::devicePixelsToTwips(placed.y(), ratio));
    QCOMPARE(closed, stored);
    // The next start stands where this one was closed.
    QCOMPARE(tintavo::placeOnScreen(closed.x(), closed.y(), outer, screen, ratio), placed);
}

QTEST_APPLESS_MAIN(TestNumText)
#include "tst_numtext.moc"
