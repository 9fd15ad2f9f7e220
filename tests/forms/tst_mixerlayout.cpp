// SPDX-License-Identifier: MIT
// The mixer window on the offscreen platform: where its controls stand and how the colour shows.
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/fonts.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

using namespace tintavo;

// Checks from the outside how the mixer window is laid out and how it shows a colour: places and
// stacking of its widgets, the bars, swatch, code and hidden preview for given channel values, and
// the text of the swatch's tooltip. QtTest takes the rows from the slot ending in _data and runs
// init() and cleanup() round every row, so no row sees the window of another. Each test gets its
// window from the shared fixture, drives it and reads the widgets back. The tooltip tests go
// through one helper that sends the tip event by hand.
class TestMixerLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fonts the program stands in for the design's, so that texts take the room they take there.
    void initTestCase() { platform::installFontSubstitutes(true); }
    void init() { m_f.setUp(); }
    void cleanup()
    {
        // The tooltip belongs to the application and not to the window, so one left showing could
        // carry over into the next row.
        QToolTip::hideText();
        m_f.tearDown();
    }
    void geometry_data();
    void geometry();
    void stacking();
    void setColor_data();
    void setColor();
    void codeStaysClearOfTheSwatch_data();
    void codeStaysClearOfTheSwatch();
    void swatchTipNamesTheNearestColour();
    void swatchTipFollowsEveryChange_data();
    void swatchTipFollowsEveryChange();

private:
    testing::WindowFixture m_f;
};

// clang-format off
void TestMixerLayout::geometry_data()
{
    // Pixels relative to each control's parent widget (inside the 2-pixel sunken borders).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Only the size of this rectangle is compared; its corner plays no part.
    QTest::newRow("window client area") << "MixerWindow" << QRect(-1, -1, 263, 118);
    QTest::newRow("notation list") << "notationList" << QRect(124, 3, 115, 20);
    QTest::newRow("TOP box") << "topBox" << QRect(78, 6, 45, 13);
    QTest::newRow("chart button") << "chartButton" << QRect(4, 2, 21, 21);
    QTest::newRow("preview button") << "previewButton" << QRect(28, 2, 21, 21);
    QTest::newRow("dialog button") << "dialogButton" << QRect(52, 2, 21, 21);
    QTest::newRow("help button") << "helpButton" << QRect(242, 2, 21, 21);
    QTest::newRow("red strip") << "channelTrack0" << QRect(2, 24, 259, 20);
    QTest::newRow("green strip") << "channelTrack1" << QRect(2, 44, 259, 20);
    QTest::newRow("blue strip") << "channelTrack2" << QRect(2, 64, 259, 20);
    QTest::newRow("red value label") << "channelValue0" << QRect(2, 2, 255, 17);
    QTest::newRow("bottom strip") << "bottomStrip" << QRect(0, 84, 263, 34);
    QTest::newRow("swatch") << "swatch" << QRect(204, 0, 61, 34);
    QTest::newRow("palette") << "hueStrip" << QRect(1, 0, 202, 34);
    // The label ends at 156 + 56 = 212 and the swatch starts at 204, so the label's last 8 pixels
    // lie under the swatch.
    QTest::newRow("code label") << "codeLabel" << QRect(156, 0, 56, 15);
    QTest::newRow("peek") << "peekLabel" << QRect(156, 16, 47, 17);
    QTest::newRow("up arrow") << "stepUp" << QRect(134, 16, 20, 13);
    QTest::newRow("down arrow") << "stepDown" << QRect(132, 4, 20, 13);
    QTest::newRow("first cell") << "cell0" << QRect(0, 0, 20, 17);
    // Columns are 16 pixels apart (7 * 16 = 112) while a cell is 20 wide, so neighbours share 4
    // pixels and their stacking order shows.
    QTest::newRow("last cell of the upper row") << "cell7" << QRect(112, 0, 20, 17);
    QTest::newRow("first cell of the lower row") << "cell8" << QRect(0, 16, 20, 17);
    QTest::newRow("last cell") << "cell15" << QRect(112, 16, 20, 17);
    QTest::newRow("dark pointer store, off the client area") << "dropperOverDark" << QRect(332, 22, 32, 32);
}
// clang-format on

void TestMixerLayout::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    MixerWindow *form = m_f.loadedMixer();
    if (name == u"MixerWindow") {
        QCOMPARE(form->size(), rect.size());
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        return;
    }
    // The row's name is the widget's object name. The search goes down through nested children, so
    // controls inside the strips are found too, and a renamed widget fails the next check.
    auto *control = form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
}

void TestMixerLayout::stacking()
{
    m_f.loadedMixer();
    // Qt paints siblings in the order of their parent's child list, so a later index means nearer
    // the top. Both widgets must have the same parent, as only the upper one's parent is searched.
    const auto above = [](QWidget *upper, QWidget *lower) {
        const QObjectList &children = upper->parentWidget()->children();
        return children.indexOf(upper) > children.indexOf(lower);
    };
    // Each cell lies over its right-hand and lower neighbours; the swatch over the code label;
    // the palette over everything it covers.
    QVERIFY(above(m_f.cell(0), m_f.cell(8)));
    // The order runs by columns: 0 over 8, 8 over 1, and at the far end 6 over 7 and 7 over 15.
    QVERIFY(above(m_f.cell(8), m_f.cell(1)));
    QVERIFY(above(m_f.cell(6), m_f.cell(7)));
    QVERIFY(above(m_f.cell(7), m_f.cell(15)));
    QVERIFY(above(m_f.swatch(), m_f.code()));
    QVERIFY(above(m_f.hueStrip(), m_f.cell(0)));
    QVERIFY(above(m_f.hueStrip(), m_f.peek()));
    QVERIFY(above(m_f.value(0), m_f.bar(0)));
    QVERIFY(above(m_f.control<QComboBox>(QStringLiteral("notationList")), m_f.control(QStringLiteral("bottomStrip"))));
    // Lying on top, the palette would cover the cells if it were not hidden at the start.
    QVERIFY(m_f.hueStrip()->isHidden());
}

// clang-format off
void TestMixerLayout::setColor_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QString>("code");
    const QStringList steel {"58", "110", "165"};
    // The swatch number holds red in the lowest byte: 58 + 110 * 256 + 165 * 65536 = 10841658.
    // Notation 0 writes red first, notation 1 blue first.
    QTest::newRow("steel blue, notation 0") << 0 << steel << QList<int> {58, 110, 165} << 10841658 << "3A6EA5";
    QTest::newRow("steel blue, notation 1") << 1 << steel << QList<int> {58, 110, 165} << 10841658 << "A56E3A";
    QTest::newRow("notation 2 shows its reminder") << 2 << steel << QList<int> {58, 110, 165} << 10841658 << "RGB( )";
    QTest::newRow("notation 4 shows its reminder") << 4 << steel << QList<int> {58, 110, 165} << 10841658 << "R,G,B";
    QTest::newRow("notation 7 shows its reminder") << 7 << steel << QList<int> {58, 110, 165} << 10841658 << "oklch";
    // 12.5 goes down to the even 12 and 13.5 up to the even 14, where rounding halves up would
    // give 13 for the first. Swatch, bars and code must agree on the rounded values.
    QTest::newRow("halves count to even")
        << 0 << QStringList {"12.5", "13.5", "0"} << QList<int> {12, 14, 0} << (12 + 14 * 256) << "0C0E00";
    QTest::newRow("full red") << 1 << QStringList {"255", "0", "0"} << QList<int> {255, 0, 0} << 255 << "0000FF";
}
// clang-format on

void TestMixerLayout::setColor()
{
    QFETCH(int, codeType);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, bars);
    QFETCH(int, swatch);
    QFETCH(QString, code);
    MixerWindow *form = m_f.loadedMixer();
    form->setNotationIndex(codeType);
    m_f.setValues(captions);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_f.bar(i)->width(), bars[i]);
    QCOMPARE(m_f.bar(0)->height(), 16);
    QCOMPARE(m_f.packed(m_f.swatch()), swatch);
    // The preview must exist and follow the colour although it has not been shown.
    QVERIFY(form->hasPreview());
    QVERIFY(!form->preview()->isVisible());
    QCOMPARE(packedFromColor(m_f.preview()->color()), swatch);
    QCOMPARE(m_f.code()->text(), code);
}

void TestMixerLayout::codeStaysClearOfTheSwatch_data()
{
    QTest::addColumn<int>("codeType");
    for (int i = 0; i < kNotationCount; ++i)
        QTest::newRow(qPrintable(notationItems()[size_t(i)])) << i;
}

// The swatch lies over the code label's right end; every code and reminder must be drawn clear
// of it. "oklch( )" was cut to "oklch(".
void TestMixerLayout::codeStaysClearOfTheSwatch()
{
    QFETCH(int, codeType);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->setNotationIndex(codeType);
    QLabel *code = m_f.code();
    // The swatch's left edge in the label's own coordinates: 204 - 156 = 48, so ink may reach
    // column 47 at most.
    const int room = m_f.swatch()->x() - code->x();
    const QImage drawn = code->grab().toImage();
    int inkRight = -1;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Pixels of gray 160 and above count as background, which leaves the faint edges of
            // smoothed letters out of the measure.
            if (qGray(drawn.pixel(x, y)) < 160)
                inkRight = qMax(inkRight, x);
        }
    }
    // A label with nothing drawn would pass the width check below, so some ink is required first.
    QVERIFY2(inkRight >= 0, qPrintable(code->text()));
    QVERIFY2(
        inkRight < room, qPrintable(QStringLiteral("%1 drawn to %2 of %3").arg(code->text()).arg(inkRight).arg(room)));
}

namespace {

// Shows the tooltip of `control` as a rest of the pointer over it does and gives its text.
QString shownToolTip(QWidget *control)
{
    QToolTip::hideText();
    const QPoint at(3, 3);
    // Sending the event directly avoids the wait of a real hover. A control without a tip ignores
    // it and Qt passes it on to the parent.
    QHelpEvent rest(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The fixed start of the tip: a click copies, a right click opens the colour dialog, and then the
// label for the nearest colour name. The tests append the name and either a distance or the word
// for an exact match.
const QString kSwatchTip = QStringLiteral("クリックでクリップボードに格納、右クリックで色ダイアログ表示\n近似色名: ");

} // namespace

void TestMixerLayout::swatchTipNamesTheNearestColour()
{
    m_f.loadedMixer("[Color]\nc=10841658\n");
    QCOMPARE(shownToolTip(m_f.swatch()), kSwatchTip + QStringLiteral("steelblue, ΔE 0.061"));
    // "copy" has no tooltip of its own: the swatch's shows over it.
    QCOMPARE(
        shownToolTip(m_f.control(QStringLiteral("copyLabel"))), kSwatchTip + QStringLiteral("steelblue, ΔE 0.061"));
}

// clang-format off
void TestMixerLayout::swatchTipFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("red bar dragged") << "bar";
    QTest::newRow("cell adopted") << "cell";
    QTest::newRow("pick sample, before the release") << "pick";
    QTest::newRow("chart colour adopted") << "chart";
}
// clang-format on

// Each change from 58,130,180 ends on steelblue, 70,130,180.
void TestMixerLayout::swatchTipFollowsEveryChange()
{
    QFETCH(QString, change);
    const int steelblue = packedColor(70, 130, 180);
    MixerWindow *form = m_f.loadedMixer(
        QStringLiteral("[Color]\nc=%1\n00=%2\n").arg(packedColor(58, 130, 180)).arg(steelblue).toLatin1());
    const QString exact = kSwatchTip + QStringLiteral("steelblue, 一致");
    // The start differs from steelblue in red alone, 58 against 70. Were the tip exact already,
    // the checks after the change would prove nothing.
    QVERIFY(shownToolTip(m_f.swatch()) != exact);
    if (change == u"bar") {
        QTest::mousePress(m_f.value(0), Qt::LeftButton, {}, QPoint(40, 5));
        // The offset in the label is the channel value, so 70 makes red 70. The tip is read with
        // the button still down, as it must not wait for the release.
        QTest::mouseMove(m_f.value(0), QPoint(70, 5));
        QCOMPARE(shownToolTip(m_f.swatch()), exact);
        QTest::mouseRelease(m_f.value(0), Qt::LeftButton, {}, QPoint(70, 5));
    } else if (change == u"cell") {
        QTest::mouseClick(m_f.cell(0), Qt::LeftButton);
    } else if (change == u"pick") {
        // Pointer and screen have to be in place before the press, because the press itself takes
        // the first sample.
        m_f.screen().setPointer(QPoint(10, 10));
        m_f.screen().setPixels([steelblue](QPoint) -> std::optional<QColor> { return colorFromPacked(steelblue); });
        QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(form->isPicking());
        QCOMPARE(shownToolTip(m_f.swatch()), exact);
        QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        form->colorModel()->setChannels({70, 130, 180});
    }
    QCOMPARE(m_f.packed(m_f.swatch()), steelblue);
    QCOMPARE(shownToolTip(m_f.swatch()), exact);
}

QTEST_MAIN(TestMixerLayout)
#include "tst_mixerlayout.moc"
