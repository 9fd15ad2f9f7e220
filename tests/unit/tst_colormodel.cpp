// SPDX-License-Identifier: MIT
// The bars' models without a window: the round trip of every colour through each model's
// values, the values' texts, the keys and the step arrows' ladder.
#include "mixer/colormodel.h"

#include <QTest>

using namespace tintavo;

// Checks the functions that turn RGB into the values of HSV, HSL and OKLCH and back, and those
// that show, step and drag such values. The tests call these functions directly and share no
// state, so they can run in any order. Channel numbers depend on the model: OKLCH runs lightness,
// chroma, hue, while HSV and HSL start with the hue and end with value or lightness. The metatype
// declaration lets ColorModel be a column of the test tables.
Q_DECLARE_METATYPE(tintavo::ColorModel)

class TestColorModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyColorComesBack_data();
    void everyColorComesBack();
    void greysHaveNoHue();
    void texts_data();
    void texts();
    void keys_data();
    void keys();
    void stepLadder_data();
    void stepLadder();
    void offsetsSpanTheRange();
};

void TestColorModel::everyColorComesBack_data()
{
    QTest::addColumn<ColorModel>("model");
    QTest::newRow("HSV") << ColorModel::Hsv;
    QTest::newRow("HSL") << ColorModel::Hsl;
    QTest::newRow("OKLCH") << ColorModel::Oklch;
}

void TestColorModel::everyColorComesBack()
{
    QFETCH(ColorModel, model);
    // Every fifth level of each channel and both ends: 52 levels, 140,608 colours.
    QList<int> levels;
    // The loop ends at 250, so the top two levels are added by hand.
    for (int v = 0; v < 255; v += 5)
        levels << v;
    levels << 254 << 255;
    for (const int r : levels) {
        for (const int g : levels) {
            for (const int b : levels) {
                const Channels rgb {r, g, b};
                const ModelColor back = colorOfModelValues(model, modelValuesOf(model, rgb));
                // The colour must return exactly and also count as inside sRGB, as rounding at the
                // edge of the range could set the flag on a colour that came from RGB. QFAIL
                // leaves the function, so a row reports its first bad colour only.
                if (back.rgb != rgb || back.outsideSrgb)
                    QFAIL(qPrintable(QStringLiteral("%1 %2 %3 came back as %4 %5 %6%7")
                                         .arg(r)
                                         .arg(g)
                                         .arg(b)
                                         .arg(back.rgb.red)
                                         .arg(back.rgb.green)
                                         .arg(back.rgb.blue)
                                         .arg(back.outsideSrgb ? QStringLiteral(", outside") : QString())));
            }
        }
    }
}

void TestColorModel::greysHaveNoHue()
{
    for (const int level : {0, 1, 119, 128, 254, 255}) {
        for (const ColorModel model : {ColorModel::Hsv, ColorModel::Hsl, ColorModel::Oklch}) {
            const ModelValues values = modelValuesOf(model, {level, level, level});
            // Index 1 is the saturation in HSV and HSL and the chroma in OKLCH, so only the hue's
            // index depends on the model.
            const size_t hue = model == ColorModel::Oklch ? 2 : 0;
            const size_t chroma = 1;
            // QCOMPARE's tolerance for doubles is relative, so against 0.0 nothing but zero
            // passes; a tiny remainder from the conversion would fail.
            QCOMPARE(values[hue], 0.0);
            QCOMPARE(values[chroma], 0.0);
        }
    }
}

// clang-format off
void TestColorModel::texts_data()
{
    QTest::addColumn<ColorModel>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("RGB keeps a drag's fraction") << ColorModel::Rgb << 0 << 58.5 << "58.5";
    QTest::newRow("hue in degrees, a decimal") << ColorModel::Hsv << 0 << 210.8411 << "210.8°";
    QTest::newRow("a whole hue without a point") << ColorModel::Hsl << 0 << 360.0 << "360°";
    // Rounded to one decimal this is 48.0, and the trailing zero goes together with the point.
    QTest::newRow("saturation in percent") << ColorModel::Hsl << 1 << 47.98206 << "48%";
    // Two decimals give 52.80, shown without its last zero.
    QTest::newRow("OKLCH lightness, two decimals") << ColorModel::Oklch << 0 << 52.80268 << "52.8%";
    QTest::newRow("chroma, three decimals") << ColorModel::Oklch << 1 << 0.1035807 << "0.104";
    QTest::newRow("no chroma") << ColorModel::Oklch << 1 << 0.0 << "0";
}
// clang-format on

void TestColorModel::texts()
{
    QFETCH(ColorModel, model);
    QFETCH(int, channel);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(channelValueText(model, channel, value), text);
}

// clang-format off
void TestColorModel::keys_data()
{
    QTest::addColumn<ColorModel>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("after");
    QTest::newRow("Right adds a degree") << ColorModel::Hsv << 0 << int(Qt::Key_Right) << 210.8 << 211.8;
    // 0.5 - 1 would be -0.5; the hue stops at the end and does not wrap round to 359.5.
    QTest::newRow("Left stops at 0") << ColorModel::Hsv << 0 << int(Qt::Key_Left) << 0.5 << 0.0;
    QTest::newRow("End is 360 degrees") << ColorModel::Hsl << 0 << int(Qt::Key_End) << 12.0 << 360.0;
    // A sixteenth of 100 is 6.25, so 50 becomes 56.25.
    QTest::newRow("Page Up a sixteenth of percent") << ColorModel::Hsl << 2 << int(Qt::Key_PageUp) << 50.0 << 56.25;
    // 97 + 6.25 = 103.25, held at the range's end.
    QTest::newRow("Page Up stops at 100") << ColorModel::Hsv << 1 << int(Qt::Key_PageUp) << 97.0 << 100.0;
    QTest::newRow("chroma steps a thousandth") << ColorModel::Oklch << 1 << int(Qt::Key_Right) << 0.1 << 0.101;
    QTest::newRow("chroma's End is 0.37") << ColorModel::Oklch << 1 << int(Qt::Key_End) << 0.1 << 0.37;
    QTest::newRow("three tenths add up exactly") << ColorModel::Oklch << 1 << int(Qt::Key_Right) << 0.299 << 0.3;
}
// clang-format on

void TestColorModel::keys()
{
    QFETCH(ColorModel, model);
    QFETCH(int, channel);
    QFETCH(int, key);
    QFETCH(double, value);
    QFETCH(double, after);
    // Optionals are compared with ==, without the tolerance QCOMPARE gives plain doubles, so a sum
    // that is off in its last bit fails. The row from 0.299 to 0.3 depends on this.
    QCOMPARE(channelKeyValue(model, channel, key, value), std::optional(after));
    // A key that moves nothing must give no value, which differs from giving the old value back.
    // Each row checks it for its own model and channel.
    QCOMPARE(channelKeyValue(model, channel, Qt::Key_A, value), std::nullopt);
}

// clang-format off
void TestColorModel::stepLadder_data()
{
    QTest::addColumn<ColorModel>("model");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<double>("after");
    // Rungs lie 6.25 apart: 64.7 is between 10 x 6.25 = 62.5 and 11 x 6.25 = 68.75, so a step goes
    // to a rung and does not add 6.25.
    QTest::newRow("HSV value up to the next rung") << ColorModel::Hsv << 64.7 << +1 << 68.75;
    QTest::newRow("HSV value down to the rung below") << ColorModel::Hsv << 64.7 << -1 << 62.5;
    QTest::newRow("on a rung, up a whole step") << ColorModel::Hsl << 62.5 << +1 << 68.75;
    QTest::newRow("a hair under a rung counts as on it") << ColorModel::Hsl << 62.4999999999 << -1 << 56.25;
    QTest::newRow("up from 100 stays") << ColorModel::Hsl << 100.0 << +1 << 100.0;
    // The first rung above 0 is 6.25, so below it only 0 is left.
    QTest::newRow("down from 3 is 0") << ColorModel::Oklch << 3.0 << -1 << 0.0;
    QTest::newRow("OKLCH lightness up") << ColorModel::Oklch << 52.8 << +1 << 56.25;
}
// clang-format on

void TestColorModel::stepLadder()
{
    QFETCH(ColorModel, model);
    QFETCH(double, value);
    QFETCH(int, step);
    QFETCH(double, after);
    // The lightness alone moves: OKLCH's is its first channel, the others' their third.
    const size_t lightness = model == ColorModel::Oklch ? 0 : 2;
    // Three different values, so that a step which touches or swaps the other two channels shows
    // in the comparison.
    ModelValues values {10, 20, 30};
    values[lightness] = value;
    ModelValues expected = values;
    expected[lightness] = after;
    QCOMPARE(steppedModelValues(model, values, step), expected);
}

void TestColorModel::offsetsSpanTheRange()
{
    // The track's ends are the range's, past them clamped, and a value goes back to where it was
    // dragged to.
    QCOMPARE(channelValueAtOffset(ColorModel::Oklch, 1, -30), 0.0);
    // Offsets run from 0 to 255, and the last one gives the full chroma, the same 0.37 that the
    // End key gives.
    QCOMPARE(channelValueAtOffset(ColorModel::Oklch, 1, 255), 0.37);
    QCOMPARE(channelValueAtOffset(ColorModel::Hsv, 0, 900), 360.0);
    // 127 / 255 of 100 is 49.8039, so the expected 49.8 shows that a dragged percentage is rounded
    // to a decimal.
    QCOMPARE(channelValueAtOffset(ColorModel::Hsl, 1, 127), 49.8);
    // One offset is 360 / 255, about 1.41 degrees. Offset 100 is about 141.18 degrees, and even
    // rounded to 141.2 that leads back to 100.02, which qRound takes to 100.
    for (const int x : {0, 1, 100, 127, 254, 255})
        QCOMPARE(qRound(channelOffset(ColorModel::Hsv, 0, channelValueAtOffset(ColorModel::Hsv, 0, x))), x);
}

QTEST_APPLESS_MAIN(TestColorModel)
#include "tst_colormodel.moc"
