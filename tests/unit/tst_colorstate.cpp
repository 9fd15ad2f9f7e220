// SPDX-License-Identifier: MIT
// The mixer's colour: what its captions give, and the model that tells its views of every set.
#include "mixer/colorstate.h"
#include "mixer/mixercolor.h"
#include "mixer/notation.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace tintavo;

using Edit = std::function<void(MixerColor &)>;
Q_DECLARE_METATYPE(Edit)

class TestColorState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void derivedFromCaptions_data();
    void derivedFromCaptions();
    void everySetIsTold_data();
    void everySetIsTold();
    void modelValuesAsSet();
};

namespace {

ChannelCaptions captionsOf(const QStringList &texts)
{
    return {texts.value(0), texts.value(1), texts.value(2)};
}

QStringList textsOf(const ChannelCaptions &captions)
{
    return {captions[0], captions[1], captions[2]};
}

} // namespace

// clang-format off
void TestColorState::derivedFromCaptions_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<int>("packed"); // the swatch's colour as the settings file keeps it
    QTest::addColumn<QList<int>>("bars");
    QTest::newRow("whole numbers") << QStringList {"58", "110", "165"} << QList<int> {58, 110, 165} << 10841658 << QList<int> {58, 110, 165};
    QTest::newRow("12.5 counts as 12, 13.5 as 14") << QStringList {"12.5", "13.5", "0"} << QList<int> {12, 14, 0} << 12 + 14 * 256 << QList<int> {12, 14, 0};
    QTest::newRow("text after the number is passed over") << QStringList {"255abc", "", "x"} << QList<int> {255, 0, 0} << 255 << QList<int> {255, 0, 0};
    QTest::newRow("a fraction a single cannot hold: bar 12, colour 13") << QStringList {"12.5000001", "0", "0"} << QList<int> {13, 0, 0} << 13 << QList<int> {12, 0, 0};
    QTest::newRow("above 255 spills into the next channel") << QStringList {"256", "0", "0"} << QList<int> {256, 0, 0} << 256 << QList<int> {256, 0, 0};
}
// clang-format on

void TestColorState::derivedFromCaptions()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, channels);
    QFETCH(int, packed);
    QFETCH(QList<int>, bars);
    const ColorState color(captionsOf(captions));
    QCOMPARE(textsOf(color.captions()), captions);
    const Channels rounded = color.channels();
    QCOMPARE((QList<int> {rounded.red, rounded.green, rounded.blue}), channels);
    QCOMPARE(packedFromColor(color.color()), packed);
    QCOMPARE((QList<int> {color.barWidth(0), color.barWidth(1), color.barWidth(2)}), bars);
    // The code shows the captions' colour until a pick samples another.
    QCOMPARE(color.codeChannels(), rounded);
}

// clang-format off
void TestColorState::everySetIsTold_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("code"); // the #RRGGBB code label's text
    QTest::addColumn<int>("told");
    QTest::newRow("captions, a fraction kept") << Edit([](MixerColor &c) { c.setCaptions({"12.5", "0", "255"}); }) << QStringList {"12.5", "0", "255"} << "0C00FF" << 1;
    QTest::newRow("one caption") << Edit([](MixerColor &c) { c.setCaption(1, "58.5"); }) << QStringList {"58", "58.5", "165"} << "3A3AA5" << 1;
    QTest::newRow("channels") << Edit([](MixerColor &c) { c.setChannels({70, 130, 180}); }) << QStringList {"70", "130", "180"} << "4682B4" << 1;
    QTest::newRow("a colour") << Edit([](MixerColor &c) { c.setColor(QColor(0, 128, 255)); }) << QStringList {"0", "128", "255"} << "0080FF" << 1;
    QTest::newRow("the colour held, told again") << Edit([](MixerColor &c) { c.setChannels({58, 110, 165}); }) << QStringList {"58", "110", "165"} << "3A6EA5" << 1;
    QTest::newRow("a sample leaves the code") << Edit([](MixerColor &c) { c.setSample(QColor(0, 128, 255)); }) << QStringList {"0", "128", "255"} << "3A6EA5" << 1;
    QTest::newRow("two samples, the pick's end") << Edit([](MixerColor &c) { c.setSample(Qt::white); c.setSample(QColor(0, 128, 255)); c.adoptSample(); }) << QStringList {"0", "128", "255"} << "0080FF" << 3;
    QTest::newRow("a sample, then a set") << Edit([](MixerColor &c) { c.setSample(Qt::white); c.setChannels({1, 2, 3}); }) << QStringList {"1", "2", "3"} << "010203" << 2;
}
// clang-format on

void TestColorState::everySetIsTold()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, captions);
    QFETCH(QString, code);
    QFETCH(int, told);
    MixerColor color;
    color.setChannels({58, 110, 165});
    QSignalSpy changed(&color, &MixerColor::changed);
    edit(color);
    QCOMPARE(changed.count(), told);
    QCOMPARE(textsOf(color.captions()), captions);
    QCOMPARE(codeLabelText(Notation::HtmlHex, color.state().codeChannels()), code);
}

void TestColorState::modelValuesAsSet()
{
    // Chroma beyond its bar is brought back to its end; the values stay as set while the channels
    // are the colour mapped into sRGB, which the RGB notations then write.
    const ColorState steelBlue = ColorState::inModel(ColorModel::Oklch, {58, 110, 165});
    const ColorState wide = steelBlue.withValue(1, 0.5);
    QCOMPARE(wide.values()[1], 0.37);
    QCOMPARE(wide.values()[0], steelBlue.values()[0]);
    QCOMPARE(wide.captions(), (ChannelCaptions {"52.8%", "0.37", "251.5°"}));
    QVERIFY(wide.outsideSrgb());
    QCOMPARE(wide.channels(), (Channels {0, 105, 214}));
    QCOMPARE(wide.rgbCaptions(), (ChannelCaptions {"0", "105", "214"}));
    // A sample keeps the code where it was; the pick's end brings it along, the values kept.
    const ColorState sample = wide.sampled(QColor(58, 110, 165));
    QCOMPARE(sample.codeChannels(), wide.codeChannels());
    QCOMPARE(sample.captions(), (ChannelCaptions {"52.8%", "0.104", "251.5°"}));
    QCOMPARE(sample.settled().codeChannels(), (Channels {58, 110, 165}));
    QCOMPARE(sample.settled().captions(), sample.captions());
    // A colour shown in a model is that colour exactly.
    QCOMPARE(steelBlue.channels(), (Channels {58, 110, 165}));
    QVERIFY(!steelBlue.outsideSrgb());
}

QTEST_APPLESS_MAIN(TestColorState)
#include "tst_colorstate.moc"
