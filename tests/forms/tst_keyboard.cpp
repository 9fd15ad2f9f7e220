// SPDX-License-Identifier: MIT
// The mixer without a mouse: Tab in reading order, the keys of the bars, the cells, the swatch and
// "peek", each doing what the mouse does there, and a focus frame that shows on every colour.
#include "fixture.h"
#include "mixer/mixerwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace tintavo;

// Sends synthetic key presses to a shown mixer window and checks what they leave behind in labels,
// painted pixels, the clipboard and the settings text. A test loads a settings text through the
// shared fixture, gives a control the focus, presses keys and reads the result back. All but the
// Tab test are table-driven: Qt Test calls the slot ending in _data first, then runs the test once
// per row, and QFETCH takes the columns by name. Colours in the settings text are packed with red
// in the lowest byte, so 10841658 is 58 + 110 * 256 + 165 * 65536, the colour (58, 110, 165).
class TestKeyboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around each row of a table too, not just around each test, so
    // a colour or cell stored by one row cannot reach the next.
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void tabFollowsReadingOrder();
    void barKeys_data();
    void barKeys();
    void cellKeys_data();
    void cellKeys();
    void ctrlCCopiesAsTheSwatchClick_data();
    void ctrlCCopiesAsTheSwatchClick();
    void keyboardPick_data();
    void keyboardPick();
    void focusFrameShows_data();
    void focusFrameShows();

private:
    testing::WindowFixture m_f;
};

// Walks the whole focus ring once. There are 30 stops, so 30 presses give 31 names, the last being
// the first control again; a control added to or dropped from the ring changes both the loop count
// and the list.
void TestKeyboard::tabFollowsReadingOrder()
{
    m_f.shownMixer("[Color]\nc=10841658\n");
    QStringList visited {QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QStringList expected {"chartButton", "previewButton", "dialogButton", "topBox", "notationList", "helpButton",
        "channelFocus0", "channelFocus1", "channelFocus2"};
    for (int i = 0; i < 16; ++i)
        expected << QStringLiteral("cell%1").arg(i);
    expected << "stepDown"
             << "stepUp"
             << "codeLabel"
             << "peekFocus"
             << "swatch"
             << "chartButton";
    QCOMPARE(visited, expected);
    // From the first control, Shift+Tab has to cross the point where the ring closes and land on
    // its last stop.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("swatch"));
}

// The keys go in as int because a row's value must have exactly the type its column was declared
// with. Steps are clamped to 0..255: 250 + 16 would be 266 and ends at 255, 10 - 16 would be -6
// and ends at 0.
void TestKeyboard::barKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("Right adds 1") << "58" << int(Qt::Key_Right) << 59;
    QTest::newRow("Left takes 1") << "58" << int(Qt::Key_Left) << 57;
    QTest::newRow("Left at 0 stays") << "0" << int(Qt::Key_Left) << 0;
    QTest::newRow("Right at 255 stays") << "255" << int(Qt::Key_Right) << 255;
    QTest::newRow("Page Up adds 16") << "58" << int(Qt::Key_PageUp) << 74;
    QTest::newRow("Page Up near the top stops at 255") << "250" << int(Qt::Key_PageUp) << 255;
    QTest::newRow("Page Down near 0 stops at 0") << "10" << int(Qt::Key_PageDown) << 0;
    QTest::newRow("Home") << "58" << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << "58" << int(Qt::Key_End) << 255;
    // A start of 58.5 counts as 58 here, hence 59 after one step; counted as 59 it would end at
    // 60.
    QTest::newRow("a dragged fraction steps from its rounded value") << "58.5" << int(Qt::Key_Right) << 59;
    // clang-format on
}

void TestKeyboard::barKeys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    m_f.shownMixer("[Color]\nc=10841658\n");
    // Green and blue keep the values of the loaded colour, so only red differs from row to row.
    m_f.setValues({start, QStringLiteral("110"), QStringLiteral("165")});
    // Reached from the tool bar with Tab, as a user without a mouse gets there.
    m_f.control(QStringLiteral("helpButton"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_f.barFocus(0));
    QTest::keyClick(m_f.barFocus(0), Qt::Key(key));
    QCOMPARE(m_f.value(0)->text(), QString::number(expected));
    QCOMPARE(m_f.swatch()->color(), QColor(expected, 110, 165));

    // The red bar as painted: red up to the value, the white track after it.
    m_f.barFocus(0)->clearFocus();
    // One pixel stands for one step of the value. With 59, the pixel at left + 58 is the last
    // coloured one and left + 59 is already white. At 0 there is no coloured pixel to look at, and
    // at 255 no track behind the bar, so each end skips one check.
    QWidget *track = m_f.control(QStringLiteral("channelTrack0"));
    const QImage painted = track->grab().toImage();
    const int left = m_f.bar(0)->x();
    const int y = m_f.bar(0)->y() + m_f.bar(0)->height() - 2;
    if (expected > 0)
        QVERIFY(painted.pixelColor(left + expected - 1, y) != Qt::white);
    if (expected < 255)
        QCOMPARE(painted.pixelColor(left + expected, y), QColor(Qt::white));
}

// The cells lie in rows of eight, so Down from cell 3 lands on cell 11. Moving the focus must
// change neither the swatch nor the stored cell. The modifiers are wrapped in
// Qt::KeyboardModifiers because a bare Qt::ShiftModifier is a different type from the column's.
void TestKeyboard::cellKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QColor>("swatch");
    QTest::addColumn<QString>("stored");
    // Cell 3 holds (1, 2, 3); the current colour is (58, 110, 165).
    // clang-format off
    QTest::newRow("Enter adopts") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 3 << QColor(1, 2, 3) << "03=197121";
    QTest::newRow("Space adopts") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << 3 << QColor(1, 2, 3) << "03=197121";
    QTest::newRow("Shift+Enter stores") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 3 << QColor(58, 110, 165) << "03=10841658";
    QTest::newRow("Right goes to the next cell") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << 4 << QColor(58, 110, 165) << "03=197121";
    QTest::newRow("Down goes to the row below") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 11 << QColor(58, 110, 165) << "03=197121";
    QTest::newRow("Up in the top row stays") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << 3 << QColor(58, 110, 165) << "03=197121";
    // clang-format on
}

void TestKeyboard::cellKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, cell);
    QFETCH(QColor, swatch);
    QFETCH(QString, stored);
    m_f.shownMixer("[Color]\nc=10841658\n03=197121\n");
    m_f.cell(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.cell(3), Qt::Key(key), modifiers);
    QCOMPARE(QApplication::focusWidget(), m_f.cell(cell));
    // Reads a painted pixel, away from the edge where the focus frame is drawn, so the check
    // covers what the user sees.
    QCOMPARE(m_f.swatch()->grab().toImage().pixelColor(6, 6), swatch);
    QVERIFY2(m_f.settingsText().contains(stored), qPrintable(m_f.settingsText()));
}

void TestKeyboard::ctrlCCopiesAsTheSwatchClick_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("on a bar, #RRGGBB") << "channelFocus1" << 0 << "#3A6EA5";
    QTest::newRow("on the notation list, RGB()") << "notationList" << 2 << "RGB(58,110,165)";
    QTest::newRow("on a cell, hex list") << "cell5" << 4 << "0x3A, 0x6E, 0xA5";
    // clang-format on
}

void TestKeyboard::ctrlCCopiesAsTheSwatchClick()
{
    QFETCH(QString, focused);
    QFETCH(int, notation);
    QFETCH(QString, text);
    m_f.shownMixer("[Color]\nc=10841658\n");
    m_f.mixer()->setNotationIndex(notation);
    // Known foreign text goes in first, so a key press that copies nothing fails the comparison.
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    QWidget *control = m_f.control(focused);
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestKeyboard::keyboardPick_data()
{
    QTest::addColumn<int>("endKey");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("clipboard");
    // The pointer starts on (169, 91, 156); two Right presses bring it onto black.
    // clang-format off
    QTest::newRow("Enter adopts and copies") << int(Qt::Key_Return) << QColor(0, 0, 0) << "#000000";
    QTest::newRow("Esc puts the colour back") << int(Qt::Key_Escape) << QColor(58, 110, 165) << "kept";
    // clang-format on
}

void TestKeyboard::keyboardPick()
{
    QFETCH(int, endKey);
    QFETCH(QColor, colour);
    QFETCH(QString, clipboard);
    MixerWindow *mixer = m_f.shownMixer("[Color]\nc=10841658\n");
    m_f.screen().setPointer(QPoint(498, 10));
    // The colour changes at x = 500. From 498 the first Right reaches 499, still (169, 91, 156),
    // and the second reaches 500, which is black.
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    m_f.peekFocus()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.peekFocus(), Qt::Key_Space);
    QVERIFY(mixer->isPicking());
    QVERIFY(m_f.hueStrip()->isVisible());
    // The hue strip covers "peek" and its focus frame while the pick lasts.
    const QRect strip(m_f.hueStrip()->mapTo(mixer, QPoint(0, 0)), m_f.hueStrip()->size());
    // Grabbing this area of the mixer paints all its children in stacking order, so anything lying
    // above the strip would make the two images differ. Both are converted to one format because
    // QImage's comparison also looks at the format.
    QCOMPARE(mixer->grab(strip).toImage().convertToFormat(QImage::Format_RGB32),
        m_f.hueStrip()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The swatch follows the sample while the pick is still running, before either end key is
    // pressed.
    QCOMPARE(m_f.swatch()->color(), QColor(169, 91, 156));
    // During the pick the keys are sent to the "peek" label itself, not to the focus control that
    // started it.
    QTest::keyClick(m_f.peek(), Qt::Key_Right);
    QTest::keyClick(m_f.peek(), Qt::Key_Right);
    QCOMPARE(m_f.screen().pointer(), QPoint(500, 10));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("0"));
    QTest::keyClick(m_f.peek(), Qt::Key(endKey));
    QVERIFY(!mixer->isPicking());
    QVERIFY(!m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.swatch()->grab().toImage().pixelColor(6, 6), colour);
    QCOMPARE(m_f.code()->text(), colour.name().mid(1).toUpper());
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // The pick has let go of the keys: Space starts the next one.
    QTest::keyClick(m_f.peekFocus(), Qt::Key_Space);
    QVERIFY(mixer->isPicking());
    QTest::keyClick(m_f.peek(), Qt::Key_Escape);
    QVERIFY(!mixer->isPicking());
}

void TestKeyboard::focusFrameShows_data()
{
    QTest::addColumn<QString>("control");
    // clang-format off
    QTest::newRow("a white cell") << "cell0";
    QTest::newRow("a black cell") << "cell1";
    QTest::newRow("the swatch") << "swatch";
    QTest::newRow("a bar") << "channelFocus2";
    QTest::newRow("peek") << "peekFocus";
    QTest::newRow("a step arrow") << "stepUp";
    QTest::newRow("the code label") << "codeLabel";
    // clang-format on
}

namespace {
// Whether one of the two top rows inside the control's border shows both black and white (the
// second for a focus overlay, which draws the frame inside the border of the control under it).
bool showsTwoTones(QWidget *control)
{
    const QImage painted = control->grab().toImage();
    const QRect inside = control->contentsRect();
    // Both tones must occur in the same row, and only exact black and white count. The second
    // bound keeps the loop inside controls less than two rows high.
    for (int y = inside.top(); y < inside.top() + 2 && y <= inside.bottom(); ++y) {
        bool black = false;
        bool white = false;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            black |= c == Qt::black;
            white |= c == Qt::white;
        }
        if (black && white)
            return true;
    }
    return false;
}
} // namespace

void TestKeyboard::focusFrameShows()
{
    QFETCH(QString, control);
    // The current colour and cell 1 are black and cell 0 is white, the grounds on which a frame of
    // one tone would vanish.
    m_f.shownMixer("[Color]\nc=0\n00=16777215\n01=0\n");
    QWidget *widget = m_f.control(control);
    // Without this check a control that shows both tones even unfocused would pass the one below
    // with no frame at all.
    QVERIFY(!showsTwoTones(widget));
    widget->setFocus(Qt::TabFocusReason);
    QVERIFY(showsTwoTones(widget));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
