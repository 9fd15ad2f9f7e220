// SPDX-License-Identifier: MIT
// The bars in HSV, HSL and OKLCH: drags to the ends and the middle, the tracks' gradients, the
// colours outside sRGB, the model menu and its setting. The expected colours were worked out by
// culori (tests/reference), from #3A6EA5: hsv(210.84 64.85% 64.71%), hsl(210.84 47.98% 43.73%),
// oklch(52.80% 0.10358 251.54).
#include "core/packedcolor.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "widgets/gradientbar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace tintavo;

namespace {

// Drives the mixer's three bars in HSV, HSL and OKLCH and compares texts, code label and painted
// pixels with colours worked out beforehand. Most tests start from settings text that names a
// model and a colour, load a mixer with it, then act through mouse, keys or menu. The value labels
// take the mouse and show the texts, while the gradient tracks carry the painted colours and the
// mark. What the tests guard above all is that the bars hold values of their own, which the sRGB
// colour shown can't always give back.
const QByteArray kSteelBlue = "[Color]\nc=10841658\n";

// Builds settings with the given model: 1 is HSV, 2 HSL and 3 OKLCH. The [Color] section comes
// last so that a caller can append more of its keys. Colours are stored blue first: 10841658 is
// A56E3A in hex, which reads as #3A6EA5.
QByteArray settingsIn(int model)
{
    return "[Exec]\nModel=" + QByteArray::number(model) + '\n' + kSteelBlue;
}

// Drops the "#" from a name such as "#3a6ea5". The digits stay in lower case, so a comparison with
// the code label needs toUpper().
QString hexOf(const QColor &color)
{
    return color.name().mid(1);
}

// The colour the swatch shows on the screen, from the middle of its face.
QString swatchPixel(QWidget *swatch)
{
    const QImage face = swatch->grab().toImage();
    // A quarter of the width in from the left and six rows up from the bottom edge, away from the
    // centre of the face.
    return hexOf(face.pixelColor(face.width() / 4, face.height() - 6));
}

} // namespace

class TestColorModels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void drag_data();
    void drag();
    void trackGradient_data();
    void trackGradient();
    void outsideKeepsValuesUntilNextColor();
    void switchingKeepsTheColor_data();
    void switchingKeepsTheColor();
    void menuChoosesAndStores();
    void colorsFromOutsideTakeTheModel();
    void stepArrowsStepLightness();
    void barKeys();
    void cancelledPickPutsBackTheValues_data();
    void cancelledPickPutsBackTheValues();

private:
    // The painted track of a bar, as opposed to value(), the label that takes the mouse and shows
    // the text. Channels count from 0.
    GradientBar *track(int channel) const
    {
        return m_f.control<GradientBar>(QStringLiteral("channelGradient%1").arg(channel));
    }
    testing::WindowFixture m_f;
};

// clang-format off
void TestColorModels::drag_data()
{
    // Each row drags one bar to releaseAt, an x in its label, and gives the text and colour
    // expected there. The text follows x / 255 of the range: 127 gives 49.8% or, on a hue bar,
    // 179.3°.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("swatch");
    // Positions off the bar count as its nearest end: -40 gives 0° here, and 400 gives 100% in the
    // HSV value row.
    QTest::newRow("HSV hue past the left end") << 1 << 0 << -40 << "色相 0°" << "a53a3a";
    QTest::newRow("HSV saturation at the middle") << 1 << 1 << 127 << "彩度 49.8%" << "537ba5";
    QTest::newRow("HSV value past the right end") << 1 << 2 << 400 << "明度 100%" << "5aaaff";
    QTest::newRow("HSL hue at the middle") << 2 << 0 << 127 << "色相 179.3°" << "3aa5a4";
    // With no saturation the three channels are equal: a lightness of 43.73% of 255 is about 112,
    // hex 70.
    QTest::newRow("HSL saturation at the left end") << 2 << 1 << 0 << "彩度 0%" << "707070";
    QTest::newRow("HSL lightness at the right end") << 2 << 2 << 255 << "輝度 100%" << "ffffff";
    QTest::newRow("OKLCH lightness at the middle") << 3 << 0 << 127 << "明るさ 49.8%" << "31659b";
    // sRGB has no such colour at this lightness and hue. The text keeps the chroma that was set,
    // while the swatch shows the nearest thing it can, the mapped colour.
    QTest::newRow("OKLCH chroma at the right end, mapped") << 3 << 1 << 255 << "クロマ 0.37" << "0069d6";
    QTest::newRow("OKLCH hue at the left end") << 3 << 2 << 0 << "色相 0°" << "9b5069";
    QTest::newRow("OKLCH hue at the middle, mapped") << 3 << 2 << 127 << "色相 179.3°" << "007e6d";
}
// clang-format on

void TestColorModels::drag()
{
    QFETCH(int, model);
    QFETCH(int, channel);
    QFETCH(int, releaseAt);
    QFETCH(QString, text);
    QFETCH(QString, swatch);
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(model));
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    // Taken before the drag, so that the two bars left alone can be compared with it afterwards.
    const QStringList before = m_f.values();
    QLabel *bar = m_f.value(channel);
    const int y = bar->height() / 2;
    // Pressed at 60, away from the release points in the table, so the result has to come from the
    // drag and not from the press.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(60, y));
    QTest::mouseMove(bar, QPoint(releaseAt, y));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(releaseAt, y));
    QCOMPARE(bar->text(), text);
    QCOMPARE(swatchPixel(m_f.swatch()), swatch);
    QCOMPARE(m_f.code()->text(), swatch.toUpper());
    // The other bars keep their values.
    for (int other = 0; other < 3; ++other) {
        if (other != channel)
            QCOMPARE(m_f.value(other)->text(), before[other]);
    }
    // The mark stands where the value lies: black under it, its light edges either side.
    const QImage face = track(channel)->grab().toImage();
    // A release past the end leaves the mark on the first or last column, so -40 is looked for at
    // column 0.
    const int mark = std::clamp(releaseAt, 0, face.width() - 1);
    QCOMPARE(face.pixelColor(mark, 3), QColor(Qt::black));
    // Column 0 has no left neighbour, so there the light edge is looked for on the right.
    QCOMPARE(face.pixelColor(mark == 0 ? 1 : mark - 1, 3), QColor(Qt::white));
}

// clang-format off
void TestColorModels::trackGradient_data()
{
    // A column shows the colour at its centre, (x + 0.5) / 255 of the range, not at its left side.
    // HSV hue at x = 0 is therefore about 0.7° and gives a53b3a, where a drag to 0 gives a53a3a. A
    // new row needs an x clear of the mark, which for the starting HSV hue lies near 210.84 / 360
    // * 255 = 149.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("hatched");
    QTest::newRow("HSV hue at the left end") << 1 << 0 << 0 << "a53b3a" << false;
    QTest::newRow("HSV hue in the middle") << 1 << 0 << 127 << "3aa5a5" << false;
    QTest::newRow("HSV hue at the right end") << 1 << 0 << 254 << "a53a3b" << false;
    QTest::newRow("OKLCH chroma nearly grey") << 3 << 1 << 0 << "6b6b6b" << false;
    // Halfway along is a chroma of 0.185, already outside sRGB here, so the track shows the mapped
    // colour under a hatch.
    QTest::newRow("OKLCH chroma half way, outside") << 3 << 1 << 127 << "006ad1" << true;
    QTest::newRow("OKLCH chroma near the end, outside") << 3 << 1 << 200 << "0069d6" << true;
    QTest::newRow("OKLCH lightness in the middle") << 3 << 0 << 127 << "32669c" << false;
    QTest::newRow("OKLCH lightness nearly white, outside") << 3 << 0 << 254 << "f4ffff" << true;
}
// clang-format on

void TestColorModels::trackGradient()
{
    QFETCH(int, model);
    QFETCH(int, channel);
    QFETCH(int, x);
    QFETCH(QString, color);
    QFETCH(bool, hatched);
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(model));
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    // In these models the gradient track takes the place of the plain bar; the two aren't shown
    // together.
    QVERIFY(track(channel)->isVisible());
    QVERIFY(!m_f.bar(channel)->isVisible());
    const QImage face = track(channel)->grab().toImage();
    // Down the column the stripes cross it at rows where x + y falls in the first two of six.
    QStringList column;
    for (int y = 0; y < face.height(); ++y)
        column << hexOf(face.pixelColor(x, y));
    // Picks a row where x + y leaves 3 when divided by 6, which is between stripes; the next line
    // picks one where it leaves 0, on a stripe. For x = 127 these are rows 2 and 5, with sums 129
    // and 132. The outer % 6 brings the 6 that comes out when x divides evenly back to row 0.
    const int plainRow = (6 - x % 6 + 3) % 6;
    const int stripeRow = (6 - x % 6) % 6;
    QCOMPARE(column[plainRow], color);
    QCOMPARE(column[stripeRow] != color, hatched);
    // The stripe's colour is taken from the bar's own hatchOver(), so this checks where the
    // stripes lie and what they are laid over, not how strong they are.
    if (hatched)
        QCOMPARE(column[stripeRow], hexOf(QColor(GradientBar::hatchOver(QColor(u'#' + color).rgb()))));
}

void TestColorModels::outsideKeepsValuesUntilNextColor()
{
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(3));
    mixer->show();
    QLabel *chroma = m_f.value(1);
    // Sets the highest chroma, 0.37, which gives a colour outside sRGB and so a mapped one in the
    // code label.
    QTest::mouseClick(chroma, Qt::LeftButton, {}, QPoint(255, 5));
    QCOMPARE(m_f.code()->text(), QStringLiteral("0069D6"));
    // Another drag keeps the chroma the user set, not the mapped colour's.
    QTest::mouseClick(m_f.value(2), Qt::LeftButton, {}, QPoint(100, 5));
    QCOMPARE(chroma->text(), QStringLiteral("クロマ 0.37"));
    // The notations show the mapped colour; a colour from a cell brings its own values.
    mixer->setNotationIndex(7);
    QCOMPARE(m_f.code()->text(), QStringLiteral("oklch"));
    // The model's color() is the mapped colour, the same one the swatch paints; the chroma of 0.37
    // lives on in the bars alone.
    const QString mapped = hexOf(mixer->colorModel()->color());
    QCOMPARE(swatchPixel(m_f.swatch()), mapped);
    QTest::mouseClick(m_f.cell(3), Qt::LeftButton);
    // The cell's colour replaces the held chroma and hue. White has no hue of its own, and the bar
    // then shows 0°.
    QCOMPARE(m_f.values(),
        QStringList({QStringLiteral("明るさ 100%"), QStringLiteral("クロマ 0"), QStringLiteral("色相 0°")}));
}

// clang-format off
void TestColorModels::switchingKeepsTheColor_data()
{
    // Greys and colours at the edge of the range are where a trip through another model is
    // likeliest to lose something. 3289650 is 50 in all three channels, and 65534 is red 254,
    // green 255, blue 0, one short of pure yellow, so a rounding slip would show.
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("steel blue") << kSteelBlue;
    QTest::newRow("a dark grey") << QByteArray("[Color]\nc=3289650\n");
    QTest::newRow("a near-black blue") << QByteArray("[Color]\nc=65793\n");
    QTest::newRow("a vivid yellow") << QByteArray("[Color]\nc=65534\n");
}
// clang-format on

void TestColorModels::switchingKeepsTheColor()
{
    QFETCH(QByteArray, settings);
    MixerWindow *mixer = m_f.loadedMixer(settings);
    const QStringList rgbTexts = m_f.values();
    const QColor color = mixer->colorModel()->color();
    const QString code = m_f.code()->text();
    // Goes from model to model without returning to RGB in between, so errors would add up. RGB
    // comes last because the bar texts are then compared with those read at the start.
    for (const ColorModel model : {ColorModel::Hsv, ColorModel::Oklch, ColorModel::Hsl, ColorModel::Rgb}) {
        mixer->chooseModel(model);
        QCOMPARE(mixer->colorModel()->color(), color);
        QCOMPARE(m_f.code()->text(), code);
    }
    QCOMPARE(m_f.values(), rgbTexts);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_f.bar(i)->isVisible() || !mixer->isVisible());
        QVERIFY(track(i)->isHidden());
    }
}

void TestColorModels::menuChoosesAndStores()
{
    MixerWindow *mixer = m_f.loadedMixer(kSteelBlue);
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    QLabel *red = m_f.value(0);
    // The right button's click opens the menu and leaves the value as it was.
    QTest::mouseClick(red, Qt::RightButton, {}, QPoint(200, 5));
    // 58 is the red of #3A6EA5. A click at x = 200 that set the value would have changed it.
    QCOMPARE(red->text(), QStringLiteral("58"));
    // The click returns with the menu still open, which lets the test look at it. A menu run in a
    // loop of its own would hold the test here.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("modelMenu"));
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("modelRGB"))->isChecked());
    // Triggering the action directly doesn't close the popup, so the test closes it itself before
    // it goes on.
    menu->findChild<QAction *>(QStringLiteral("modelOKLCH"))->trigger();
    menu->close();
    QCOMPARE(red->text(), QStringLiteral("明るさ 52.8%"));
    // Read while the mixer still runs: the choice is stored when it is made, not at exit.
    QVERIFY(m_f.settingsText().contains(QStringLiteral("Model=3")));
    // A right drag still drags.
    QTest::mousePress(m_f.value(2), Qt::RightButton, {}, QPoint(10, 5));
    // Moving from 10 to 127 with the button held makes this a drag, so the value changes and the
    // release opens no menu.
    QTest::mouseMove(m_f.value(2), QPoint(127, 5));
    QTest::mouseRelease(m_f.value(2), Qt::RightButton, {}, QPoint(127, 5));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("色相 179.3°"));
    QVERIFY(!QApplication::activePopupWidget());

    // Alt+M opens the same menu; the next start shows the stored model.
    QTest::keyClick(mixer, Qt::Key_M, Qt::AltModifier);
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("modelOKLCH"))->isChecked());
    menu->findChild<QAction *>(QStringLiteral("modelHSV"))->trigger();
    menu->close();
    // Read before tearDown() and handed to the next mixer, which stands in for a restart. The
    // pointers to the old mixer, label and menu aren't used after that.
    const QByteArray stored = m_f.settingsText().toUtf8();
    m_f.tearDown();
    m_f.setUp();
    m_f.loadedMixer(stored);
    // The first two characters are enough to tell the model: the first bar is the hue in HSV and
    // the lightness in OKLCH.
    QCOMPARE(m_f.value(0)->text().left(2), QStringLiteral("色相"));
}

void TestColorModels::colorsFromOutsideTakeTheModel()
{
    // The appended key falls into [Color], the last section, and gives cell 2 the value 255. With
    // blue first that is full red.
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(1) + "02=255\n");
    // A cell: pure red.
    QTest::mouseClick(m_f.cell(2), Qt::LeftButton);
    QCOMPARE(m_f.values(),
        QStringList({QStringLiteral("色相 0°"), QStringLiteral("彩度 100%"), QStringLiteral("明度 100%")}));
    // A pasted text.
    mixer->adoptColorText(QStringLiteral("#3A6EA5"));
    // The saturation is (165 - 58) / 165 = 64.848%, shown as 64.8%; rounding from the two-decimal
    // 64.85% would mislead here.
    QCOMPARE(m_f.values(),
        QStringList({QStringLiteral("色相 210.8°"), QStringLiteral("彩度 64.8%"), QStringLiteral("明度 64.7%")}));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
}

void TestColorModels::stepArrowsStepLightness()
{
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(3));
    mixer->show();
    QTest::mouseClick(m_f.control<QLabel>(QStringLiteral("stepUp")), Qt::LeftButton);
    // Steps go to multiples of 6.25%, a sixteenth of the range: from 52.8% up to 56.25%, then down
    // through 50% to 43.75%. Chroma and hue keep their values.
    QCOMPARE(m_f.values(),
        QStringList({QStringLiteral("明るさ 56.25%"), QStringLiteral("クロマ 0.104"), QStringLiteral("色相 251.5°")}));
    QTest::mouseClick(m_f.control<QLabel>(QStringLiteral("stepDown")), Qt::LeftButton);
    QTest::mouseClick(m_f.control<QLabel>(QStringLiteral("stepDown")), Qt::LeftButton);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("明るさ 43.75%"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("クロマ 0.104"));
}

void TestColorModels::barKeys()
{
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(3));
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    // Keys go to the bar's focus widget, not to the label that takes the mouse.
    QWidget *chroma = m_f.barFocus(1);
    chroma->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chroma, Qt::Key_End);
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("クロマ 0.37"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("0069D6"));
    QTest::keyClick(chroma, Qt::Key_Left);
    // One arrow key takes 0.001 off the chroma, counted from the 0.37 that was set and not from
    // the mapped colour's smaller chroma.
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("クロマ 0.369"));
    // The menu key opens the menu of models under the bar.
    QTest::keyClick(chroma, Qt::Key_Menu);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("modelMenu"));
    menu->close();
}

// clang-format off
void TestColorModels::cancelledPickPutsBackTheValues_data()
{
    // In both rows the key leaves values that the colour alone can't give back: a grey has lost
    // its hue, and a mapped colour has less chroma than was set. The saturation column holds the
    // second bar's text, which in OKLCH is the chroma.
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("saturation");
    QTest::newRow("HSV grey: the hue kept") << 1 << int(Qt::Key_Home) << "彩度 0%";
    QTest::newRow("OKLCH outside sRGB: the chroma set kept") << 3 << int(Qt::Key_End) << "クロマ 0.37";
}
// clang-format on

// A one-click pick cancelled puts back the values the bars had, not the ones its colour gives.
void TestColorModels::cancelledPickPutsBackTheValues()
{
    QFETCH(int, model);
    QFETCH(int, key);
    QFETCH(QString, saturation);
    MixerWindow *mixer = m_f.loadedMixer(settingsIn(model));
    mixer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mixer));
    QWidget *bar = m_f.barFocus(1);
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key(key));
    QCOMPARE(m_f.value(1)->text(), saturation);
    // Taken after the key, since these are the values the cancelled pick has to bring back.
    const QStringList before = m_f.values();
    const QString code = m_f.code()->text();
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels([](QPoint) { return std::optional<QColor>(QColor(169, 91, 156)); });
    mixer->startOneClickPick();
    QTest::mouseMove(m_f.peek(), QPoint(2, 2));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    // Shows that the pick really changed the bars as the pointer moved. Without it the comparison
    // at the end would also pass for a pick that did nothing.
    QVERIFY(m_f.values() != before);
    // The right button cancels the pick; the values must then come from what was kept before it,
    // not from a conversion of the old colour.
    QTest::mousePress(m_f.peek(), Qt::RightButton, {}, QPoint(6, 6));
    QTest::mouseRelease(m_f.peek(), Qt::RightButton, {}, QPoint(6, 6));
    QVERIFY(!mixer->isPicking());
    QCOMPARE(m_f.values(), before);
    QCOMPARE(m_f.code()->text(), code);
}

QTEST_MAIN(TestColorModels)
#include "tst_colormodels.moc"
