// SPDX-License-Identifier: MIT
// The channel values edited on the mixer: the bar drag and the step arrows.
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tintavo;

// Sends synthetic mouse events to a loaded mixer and compares the value labels, the bar widths and
// the packed swatch colour with expected numbers. Each test takes its mixer from loadedMixer(),
// and those that need other starting values put them in with setValues() before clicking. The
// _data functions supply rows to the test of the same name, so a column's name and type must match
// the QFETCH that reads it. Qt Test runs init() and cleanup() around each row, not just around
// each function, so every row has its own setUp() and tearDown().
class TestChannelEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void barDrag_data();
    void barDrag();
    void moveWithoutButtonChangesNothing();
    void stepArrows();
    void doubleClickStepsTwice_data();
    void doubleClickStepsTwice();

private:
    testing::WindowFixture m_f;
};

// clang-format off
void TestChannelEdits::barDrag_data()
{
    // Press, one move and the release, as offsets from the bar label's left edge.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QString>("afterPress");
    QTest::addColumn<QString>("afterMove");
    QTest::addColumn<QString>("afterRelease");
    // One pixel of offset is one unit of value, so a press at 58 alone must already give 58,
    // without waiting for a move.
    QTest::newRow("a click sets the value under the pointer") << 0 << 58 << 58 << 58 << "58"
                                                              << "58"
                                                              << "58";
    // The release lies somewhere other than the last move, so this row also proves that the
    // release position itself sets the final value: 120, not the 200 of the move.
    QTest::newRow("a drag follows the pointer") << 1 << 10 << 200 << 120 << "10"
                                                << "200"
                                                << "120";
    // Offsets past the end are held at 255: both 300 and 2000 give 255. The next row checks the
    // other end, where -5 and -900 give 0.
    QTest::newRow("released far right of the bar") << 2 << 100 << 300 << 2000 << "100"
                                                   << "255"
                                                   << "255";
    QTest::newRow("released far left of the bar") << 0 << 100 << -5 << -900 << "100"
                                                  << "0"
                                                  << "0";
}
// clang-format on

void TestChannelEdits::barDrag()
{
    QFETCH(int, channel);
    QFETCH(int, pressAt);
    QFETCH(int, moveTo);
    QFETCH(int, releaseAt);
    QFETCH(QString, afterPress);
    QFETCH(QString, afterMove);
    QFETCH(QString, afterRelease);
    MixerWindow *form = m_f.loadedMixer();
    QLabel *bar = m_f.value(channel);
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(pressAt, y));
    QVERIFY(form->isDraggingBar());
    QCOMPARE(bar->text(), afterPress);
    QTest::mouseMove(bar, QPoint(moveTo, y));
    QCOMPARE(bar->text(), afterMove);
    // The bar's width in pixels equals the value, so the label and the bar are compared with the
    // same column.
    QCOMPARE(m_f.bar(channel)->width(), afterMove.toInt());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(releaseAt, y));
    QVERIFY(!form->isDraggingBar());
    QCOMPARE(bar->text(), afterRelease);
    QCOMPARE(m_f.bar(channel)->width(), afterRelease.toInt());
    // The other channels are untouched.
    QCOMPARE(m_f.value((channel + 1) % 3)->text(), QStringLiteral("0"));
}

void TestChannelEdits::moveWithoutButtonChangesNothing()
{
    MixerWindow *form = m_f.loadedMixer();
    QLabel *bar = m_f.value(1);
    // Built by hand so that both button arguments are NoButton, which makes it a plain hover.
    // Offset 90 would read as 90 if the move were taken for a drag, so a label still at 0 shows it
    // was ignored.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 5), bar->mapToGlobal(QPointF(90, 5)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QCOMPARE(bar->text(), QStringLiteral("0"));
    QVERIFY(!form->isDraggingBar());
}

void TestChannelEdits::stepArrows()
{
    m_f.loadedMixer();
    m_f.setValues({"250", "10", "128"});
    QTest::mouseClick(m_f.control(QStringLiteral("stepUp")), Qt::LeftButton);
    // A step is 16 and stops at 255: 250 would reach 266 and is held, while 10 becomes 26 and 128
    // becomes 144.
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("255"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("26"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("144"));
    // Red is in the lowest byte, green in the next and blue in the third.
    QCOMPARE(m_f.packed(m_f.swatch()), 255 + 26 * 256 + 144 * 65536);
    QTest::mouseClick(m_f.control(QStringLiteral("stepDown")), Qt::LeftButton);
    // Stepping down from 255 gives 240, not 239, so the top value goes back onto a multiple of 16.
    // The other two channels simply lose 16 and return to where they began.
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("240"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("10"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("128"));
    // Only the left button clicks an arrow.
    QTest::mouseClick(m_f.control(QStringLiteral("stepDown")), Qt::RightButton);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("240"));
}

void TestChannelEdits::doubleClickStepsTwice_data()
{
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QStringList>("after");
    // clang-format off
    QTest::newRow("up arrow") << "stepUp" << QStringList {"132", "82", "160"};
    // Two steps of 16 from 100, 50 and 128. The starting values are far enough from 0 and 255 that
    // no limit hides a lost step.
    QTest::newRow("down arrow") << "stepDown" << QStringList {"68", "18", "96"};
    // clang-format on
}

// Two quick clicks on an arrow are two steps, as on a spin box's arrows, though the second press
// comes as a double-click.
void TestChannelEdits::doubleClickStepsTwice()
{
    QFETCH(QString, arrow);
    QFETCH(QStringList, after);
    MixerWindow *form = m_f.loadedMixer();
    // The clicks below go to the native window, and windowHandle() has none to return until the
    // form has been shown.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    m_f.setValues({"100", "50", "128"});
    QWidget *control = m_f.control(arrow);
    // Through the window, so that Qt itself makes the second click a double-click, as it does for
    // the pointer on a screen.
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, control->mapTo(form, control->rect().center()));
    QCOMPARE(QStringList({m_f.value(0)->text(), m_f.value(1)->text(), m_f.value(2)->text()}), after);
}

QTEST_MAIN(TestChannelEdits)
#include "tst_channeledits.moc"
