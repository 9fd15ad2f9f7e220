// SPDX-License-Identifier: MIT
// The CSS notations rgb(), hsl() and oklch() and the nearest named colour, against values that an
// independent colour library worked out (tests/reference/csscolor_reference.h), plus the parsers'
// handling of what a person may paste.
#include "mixer/csscolor.h"
#include "tests/reference/csscolor_reference.h"

#include <QTest>

#include <cmath>

using namespace tintavo;
using tintavo::reference::CssColorRow;
using tintavo::reference::kCssColorRows;

namespace {

// Far below the last printed decimal of every component (0.1 for hsl(), 0.00001 chroma and 0.01
// degrees for oklch()), well above the last-bit differences between two correct implementations
// (under 1e-15 here, 3e-12 for a hue).
constexpr double kHslTolerance = 1e-12;
constexpr double kOklabTolerance = 1e-12;
// A hundred times wider than the component tolerances, because a hue may differ by 3e-12 between
// correct implementations, which 1e-12 would refuse.
constexpr double kHueTolerance = 1e-10;
// A hue is only as sharp as the chroma is large; below this chroma it is not compared.
constexpr double kHueComparedFromChroma = 1e-4;

// Gives a test one row for each reference colour, holding just its index; the test looks the
// colour up in kCssColorRows itself. The label becomes the row's name, so a failure says which
// colour it was. The column must stay an int called "row", as the tests fetch it with QFETCH(int,
// row).
void addReferenceRows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kCssColorRows)); ++i)
        QTest::newRow(kCssColorRows[i].label) << i;
}

// "58 110 165", or "nothing" where a text was not taken.
QString described(const std::optional<Channels> &c)
{
    return c ? QStringLiteral("%1 %2 %3").arg(c->red).arg(c->green).arg(c->blue) : QStringLiteral("nothing");
}

// The limit itself still passes. A NaN does not, since no ordering comparison with it holds, so a
// broken conversion cannot slip through as equal.
bool near(double actual, double expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance;
}

// Degrees apart, the short way round: 359.99 and 0.01 are 0.02 apart.
double hueApart(double x, double y)
{
    // 359.99 and 0.01 differ by 359.98, and 360 - 359.98 gives the 0.02. The remainder also makes
    // 360 and 0 equal, so a test that cares about the range of a hue has to check it separately.
    const double d = std::fmod(std::abs(x - y), 360.0);
    return std::min(d, 360 - d);
}

} // namespace

// Qt Test runs a slot once for each row that its _data partner adds. Five tests share the
// reference table and compare conversions, texts and nearest names with it; the remaining tables
// spell out exact texts and odd input by hand. The round trips lean on writer and parser at once:
// too few decimals on one side and wrong rounding on the other fail there alike.
class TestCssColor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hslMatchesReference_data() { addReferenceRows(); }
    void hslMatchesReference();
    void oklchMatchesReference_data() { addReferenceRows(); }
    void oklchMatchesReference();
    void inversesBringReferenceBack_data() { addReferenceRows(); }
    void inversesBringReferenceBack();
    void textsParseBack_data() { addReferenceRows(); }
    void textsParseBack();
    void textsOfASpreadOfColoursParseBack();
    void writtenForms_data();
    void writtenForms();
    void parsing_data();
    void parsing();
    void nearestMatchesReference_data() { addReferenceRows(); }
    void nearestMatchesReference();
    void nearestText_data();
    void nearestText();
};

void TestCssColor::hslMatchesReference()
{
    QFETCH(int, row);
    const CssColorRow &ref = kCssColorRows[row];
    const HslColor hsl = rgbToHsl({ref.red / 255.0, ref.green / 255.0, ref.blue / 255.0});
    QVERIFY2(near(hsl.saturation, ref.hslSaturation, kHslTolerance), qPrintable(QString::number(hsl.saturation)));
    QVERIFY2(near(hsl.lightness, ref.hslLightness, kHslTolerance), qPrintable(QString::number(hsl.lightness)));
    QVERIFY2(hueApart(hsl.hue, ref.hslHue) <= kHueTolerance, qPrintable(QString::number(hsl.hue)));
    if (ref.hslText)
        QCOMPARE(cssHslText(ref.red, ref.green, ref.blue), QString::fromUtf8(ref.hslText));
}

void TestCssColor::oklchMatchesReference()
{
    QFETCH(int, row);
    const CssColorRow &ref = kCssColorRows[row];
    const OklabColor lab = oklabOfChannels(ref.red, ref.green, ref.blue);
    QVERIFY2(near(lab.lightness, ref.oklabLightness, kOklabTolerance), qPrintable(QString::number(lab.lightness)));
    QVERIFY2(near(lab.a, ref.oklabA, kOklabTolerance), qPrintable(QString::number(lab.a)));
    QVERIFY2(near(lab.b, ref.oklabB, kOklabTolerance), qPrintable(QString::number(lab.b)));
    // The same colour by the longer way, each channel made linear first and then converted, has to
    // land on what oklabOfChannels() gave, so that the two entry points cannot drift apart.
    const OklabColor viaLinear = linearSrgbToOklab(
        {srgbToLinear(ref.red / 255.0), srgbToLinear(ref.green / 255.0), srgbToLinear(ref.blue / 255.0)});
    QVERIFY(near(viaLinear.lightness, lab.lightness, 1e-15) && near(viaLinear.a, lab.a, 1e-15)
        && near(viaLinear.b, lab.b, 1e-15));

    const OklchColor lch = oklabToOklch(lab);
    QVERIFY2(near(lch.chroma, ref.oklchChroma, kOklabTolerance), qPrintable(QString::number(lch.chroma)));
    if (ref.oklchChroma > kHueComparedFromChroma)
        QVERIFY2(hueApart(lch.hue, ref.oklchHue) <= kHueTolerance, qPrintable(QString::number(lch.hue)));
    // hueApart() would take 360 for 0, or -0.01 for 359.99, so the range is checked on its own,
    // and for greys too.
    QVERIFY(lch.hue >= 0 && lch.hue < 360);
    if (ref.oklchText)
        QCOMPARE(cssOklchText(ref.red, ref.green, ref.blue), QString::fromUtf8(ref.oklchText));
}

// The way back, fed with the other library's numbers at full precision: the channels come out
// within a hair of whole numbers.
void TestCssColor::inversesBringReferenceBack()
{
    QFETCH(int, row);
    const CssColorRow &ref = kCssColorRows[row];
    // Scales channels from 0 to 1 up to 255 without rounding, so the tolerance is in channel
    // steps. It returns a bool because a QVERIFY in here would leave the lambda and not the test.
    const auto compareChannels = [&](const RgbChannels &rgb, double tolerance) {
        const double channels[3] = {rgb.red * 255, rgb.green * 255, rgb.blue * 255};
        const int expected[3] = {ref.red, ref.green, ref.blue};
        for (int i = 0; i < 3; ++i) {
            if (!near(channels[i], expected[i], tolerance))
                return false;
        }
        return true;
    };
    QVERIFY(compareChannels(hslToRgb({ref.hslHue, ref.hslSaturation, ref.hslLightness}), 1e-9));

    const OklabColor lab = oklchToOklab({ref.oklabLightness, ref.oklchChroma, ref.oklchHue});
    QVERIFY(near(lab.a, ref.oklabA, 1e-12) && near(lab.b, ref.oklabB, 1e-12));
    const RgbChannels linear = oklabToLinearSrgb({ref.oklabLightness, ref.oklabA, ref.oklabB});
    // The values are linear light and have to be encoded before they can be compared. The limit of
    // 1e-6 is wider than for hsl() but still far below the half step at which a channel would
    // round to its neighbour.
    QVERIFY(compareChannels({linearToSrgb(linear.red), linearToSrgb(linear.green), linearToSrgb(linear.blue)}, 1e-6));
}

// Checks that the decimals written are enough to find the same channels again. For 58 110 165 the
// hsl() text is hsl(210.8 48% 43.7%), which works out as about 57.95, 110.01 and 164.92 and rounds
// back to the three channels.
void TestCssColor::textsParseBack()
{
    QFETCH(int, row);
    const CssColorRow &ref = kCssColorRows[row];
    const QString channels = described(Channels {ref.red, ref.green, ref.blue});
    QCOMPARE(described(parseCssRgb(cssRgbText(ref.red, ref.green, ref.blue))), channels);
    QCOMPARE(described(parseCssHsl(cssHslText(ref.red, ref.green, ref.blue))), channels);
    QCOMPARE(described(parseCssOklch(cssOklchText(ref.red, ref.green, ref.blue))), channels);
}

// Every colour of the cube is checked by scripts/css-roundtrip.sh; here a spread of them, so that a
// change of the decimals or the parsers shows at once.
void TestCssColor::textsOfASpreadOfColoursParseBack()
{
    int failures = 0;
    QString first;
    // Takes 16433 of the 16777216 colours. The step is odd, so the lowest byte runs through all
    // 256 values instead of repeating a few.
    for (int packed = 0; packed < (1 << 24); packed += 1021) {
        const Channels c = splitPacked(packed);
        for (const QString &text : {cssHslText(c.red, c.green, c.blue), cssOklchText(c.red, c.green, c.blue)}) {
            const std::optional<Channels> back = text.startsWith(u"hsl") ? parseCssHsl(text) : parseCssOklch(text);
            // An empty optional is unequal to any colour, so a refused text counts as a failure
            // too. The count goes up only on a mismatch, and the first failing text is kept for
            // the message.
            if (back != c && failures++ == 0)
                first = text;
        }
    }
    QVERIFY2(failures == 0, qPrintable(QStringLiteral("%1 texts do not come back, first %2").arg(failures).arg(first)));
}

void TestCssColor::writtenForms_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");
    QTest::addColumn<QString>("oklch");
    // clang-format off
    QTest::newRow("a mid blue") << 58 << 110 << 165 << "rgb(58 110 165)" << "hsl(210.8 48% 43.7%)" << "oklch(52.8% 0.10358 251.54)";
    QTest::newRow("trailing zeros dropped for red") << 255 << 0 << 0 << "rgb(255 0 0)" << "hsl(0 100% 50%)" << "oklch(62.8% 0.25768 29.23)";
    QTest::newRow("a grey's hue: 0 in hsl, none in oklch") << 128 << 128 << 128 << "rgb(128 128 128)" << "hsl(0 0% 50.2%)" << "oklch(59.99% 0 none)";
    QTest::newRow("a hue of 359.995 and more is written 0") << 211 << 86 << 132 << "rgb(211 86 132)" << "hsl(337.9 58.7% 58.2%)" << "oklch(62.65% 0.16336 0)";
    // The hsl() hue is 240 + 60 * (4 - 1) / (241 - 1) = 240.75, which becomes 240.8.
    QTest::newRow("an exact half of a hue goes up") << 4 << 1 << 241 << "rgb(4 1 241)" << "hsl(240.8 99.2% 47.5%)" << "oklch(43.41% 0.29939 264.36)";
    // -5 becomes 0 and 300 becomes 255 in each of the three writers, so this is pure green.
    QTest::newRow("channels outside 0 to 255 clamp") << -5 << 300 << 0 << "rgb(0 255 0)" << "hsl(120 100% 50%)" << "oklch(86.64% 0.29483 142.5)";
    // clang-format on
}

void TestCssColor::writtenForms()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);
    QFETCH(QString, oklch);
    QCOMPARE(cssRgbText(red, green, blue), rgb);
    QCOMPARE(cssHslText(red, green, blue), hsl);
    QCOMPARE(cssOklchText(red, green, blue), oklch);
}

void TestCssColor::parsing_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("channels");
    // clang-format off
    QTest::newRow("rgb as written") << "rgb" << "rgb(58 110 165)" << "58 110 165";
    QTest::newRow("rgb with blanks and capitals") << "rgb" << "  RGB(  58 110   165 ) " << "58 110 165";
    // 126.5 becomes 127; rounding halves to the even number would give 126.
    QTest::newRow("rgb clamps and rounds halves up") << "rgb" << "rgb(300 -4 126.5)" << "255 0 127";
    QTest::newRow("rgb with a blank before the parenthesis") << "rgb" << "rgb (58 110 165)" << "nothing";
    QTest::newRow("rgb with commas") << "rgb" << "rgb(58,110,165)" << "nothing";
    QTest::newRow("rgb with two channels") << "rgb" << "rgb(58 110)" << "nothing";
    QTest::newRow("rgb with an alpha") << "rgb" << "rgb(58 110 165 1)" << "nothing";
    QTest::newRow("rgb unclosed") << "rgb" << "rgb(58 110 165" << "nothing";
    QTest::newRow("rgba") << "rgb" << "rgba(58 110 165)" << "nothing";
    QTest::newRow("rgb nan") << "rgb" << "rgb(nan 0 0)" << "nothing";
    QTest::newRow("rgb inf") << "rgb" << "rgb(inf 0 0)" << "nothing";
    QTest::newRow("rgb empty") << "rgb" << "" << "nothing";
    QTest::newRow("hsl as written") << "hsl" << "hsl(0 100% 50%)" << "255 0 0";
    // 30% of 255 is 76.5, so all three channels go up to 77.
    QTest::newRow("hsl channel at an exact half rounds up") << "hsl" << "hsl(0 0% 30%)" << "77 77 77";
    QTest::newRow("hsl hue none") << "hsl" << "hsl(none 0% 50.2%)" << "128 128 128";
    // -120 + 360 = 240 is blue; in the next row 480 - 360 = 120 is green.
    QTest::newRow("hsl negative hue") << "hsl" << "hsl(-120 100% 50%)" << "0 0 255";
    QTest::newRow("hsl hue past a turn") << "hsl" << "hsl(480 100% 50%)" << "0 255 0";
    QTest::newRow("hsl saturation above 100% clamps") << "hsl" << "hsl(0 150% 50%)" << "255 0 0";
    QTest::newRow("hsl without a percent sign") << "hsl" << "hsl(210.8 48 43.7%)" << "nothing";
    QTest::newRow("hsl hue in percent") << "hsl" << "hsl(10% 48% 43.7%)" << "nothing";
    QTest::newRow("hsl double percent sign") << "hsl" << "hsl(0 100%% 50%)" << "nothing";
    QTest::newRow("hsl empty parentheses") << "hsl" << "hsl()" << "nothing";
    QTest::newRow("oklch as written") << "oklch" << "oklch(62.8% 0.25768 29.23)" << "255 0 0";
    QTest::newRow("oklch lightness as a number") << "oklch" << "oklch(0.628 0.25768 29.23)" << "255 0 0";
    QTest::newRow("oklch grey") << "oklch" << "oklch(59.99% 0 none)" << "128 128 128";
    QTest::newRow("oklch in capitals") << "oklch" << "OKLCH(100% 0 NONE)" << "255 255 255";
    QTest::newRow("oklch lightness above 100% clamps") << "oklch" << "oklch(150% 0 none)" << "255 255 255";
    // With the chroma cut to 0 the hue no longer matters. Left negative, -0.2 at 30 degrees would
    // be the colour of 0.2 at 210 degrees.
    QTest::newRow("oklch negative chroma clamps to 0") << "oklch" << "oklch(59.99% -0.2 30)" << "128 128 128";
    // Red and blue work out below 0 and are cut to 0, while green stays at 145: each channel is
    // clamped by itself, instead of the chroma being lowered until the colour fits.
    QTest::newRow("oklch outside the gamut clamps") << "oklch" << "oklch(50% 0.4 150)" << "0 145 0";
    QTest::newRow("oklch chroma in percent") << "oklch" << "oklch(62.8% 25% 29.23)" << "nothing";
    QTest::newRow("oklch with two components") << "oklch" << "oklch(62.8% 0.25768)" << "nothing";
    QTest::newRow("oklch hue with a unit") << "oklch" << "oklch(62.8% 0.25768 29.23deg)" << "nothing";
    // clang-format on
}

void TestCssColor::parsing()
{
    QFETCH(QString, form);
    QFETCH(QString, text);
    QFETCH(QString, channels);
    // All three parsers read every text, whatever its form, so that the count at the end can show
    // that a text in one notation is refused by the other two.
    const std::optional<Channels> rgb = parseCssRgb(text);
    const std::optional<Channels> hsl = parseCssHsl(text);
    const std::optional<Channels> oklch = parseCssOklch(text);
    QCOMPARE(described(form == u"rgb" ? rgb : form == u"hsl" ? hsl : oklch), channels);
    // No parser takes another's text.
    QCOMPARE(int(rgb.has_value()) + int(hsl.has_value()) + int(oklch.has_value()), channels == u"nothing" ? 0 : 1);
}

void TestCssColor::nearestMatchesReference()
{
    QFETCH(int, row);
    const CssColorRow &ref = kCssColorRows[row];
    const NearestNamed nearest = nearestNamedColor(ref.red, ref.green, ref.blue);
    if (ref.nearestName)
        QCOMPARE(nearest.name, QString::fromUtf8(ref.nearestName));
    QVERIFY2(
        near(nearest.distance, ref.nearestDistance, kOklabTolerance), qPrintable(QString::number(nearest.distance)));
    QCOMPARE(nearest.exact, ref.exact);
}

void TestCssColor::nearestText_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("a named colour") << 70 << 130 << 180 << 127 << "steelblue, 一致";
    QTest::newRow("a step from it") << 71 << 130 << 180 << 127 << "steelblue, ΔE 0.001";
    QTest::newRow("farther away") << 58 << 110 << 165 << 127 << "steelblue, ΔE 0.061";
    // Three decimals would show such a distance as 0.000, which would read like an exact match, so
    // it is written as a bound.
    QTest::newRow("a step from a light colour, below 0.0005") << 1 << 255 << 255 << 2 << "aqua, ΔE < 0.001";
    // aqua and cyan are both 0 255 255, as fuchsia and magenta are both 255 0 255; the distances
    // are equal, so the order of the names has to settle it.
    QTest::newRow("aqua and cyan: the first name") << 0 << 255 << 255 << 2 << "aqua, 一致";
    QTest::newRow("fuchsia and magenta: the first name") << 255 << 0 << 255 << 45 << "fuchsia, 一致";
    QTest::newRow("the last colour string") << 255 << 255 << 224 << 139 << "lightyellow, 一致";
    // clang-format on
}

void TestCssColor::nearestText()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, index);
    QFETCH(QString, text);
    const NearestNamed nearest = nearestNamedColor(red, green, blue);
    QCOMPARE(nearest.index, index);
    QCOMPARE(nearestNamedText(nearest), text);
}

QTEST_GUILESS_MAIN(TestCssColor)
#include "tst_csscolor.moc"
