// SPDX-License-Identifier: MIT
// A click on the swatch copies the colour in the chosen notation; other buttons open the colour
// dialog and copy nothing.
#include "dialoganswer.h"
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
using testing::answerNextDialog;
using testing::DialogAnswer;

// Drives a real mixer window, built afresh for each data row, with simulated mouse clicks and
// judges the outcome by the clipboard. Both tests load the same stored colour and put a known text
// on the clipboard before clicking, so a text left by an earlier row cannot pass as a result. The
// data functions supply the rows, and the row's widget is looked up by object name.
class TestCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before every data row and cleanup after it, even when a check in the row
    // failed.
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void copy_data();
    void copy();
    void otherButtonsOpenTheDialogAndCopyNothing_data();
    void otherButtonsOpenTheDialogAndCopyNothing();

private:
    testing::WindowFixture m_f;
};

// clang-format off
void TestCopy::copy_data()
{
    // The number serves both as the index in the notation list and as the Ctype value expected in
    // the settings.
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("text");
    QTest::newRow("swatch, #RRGGBB") << 0 << "swatch"
                                     << "#3A6EA5";
    // This notation puts blue first: 58, 110, 165 is 3A, 6E, A5 in hex and comes out as A56E3A.
    QTest::newRow("copy label, &HBBGGRR&") << 1 << "copyLabel"
                                           << "&HA56E3A&";
    QTest::newRow("swatch, RGB()") << 2 << "swatch"
                                   << "RGB(58,110,165)";
    QTest::newRow("copy label, decimals") << 3 << "copyLabel"
                                          << "58, 110, 165";
    QTest::newRow("swatch, hex list") << 4 << "swatch"
                                      << "0x3A, 0x6E, 0xA5";
    QTest::newRow("swatch, rgb()") << 5 << "swatch" << "rgb(58 110 165)";
    QTest::newRow("copy label, hsl()") << 6 << "copyLabel" << "hsl(210.8 48% 43.7%)";
    QTest::newRow("swatch, oklch()") << 7 << "swatch" << "oklch(52.8% 0.10358 251.54)";
}
// clang-format on

void TestCopy::copy()
{
    QFETCH(int, notation);
    QFETCH(QString, clicked);
    QFETCH(QString, text);
    // The stored number keeps red in its lowest byte: 10841658 is 0xA56E3A, so red is 0x3A (58),
    // green 0x6E (110) and blue 0xA5 (165).
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    m_f.control<QComboBox>(QStringLiteral("notationList"))->setCurrentIndex(notation);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it itself.
    Q_EMIT m_f.control<QComboBox>(QStringLiteral("notationList"))->activated(notation);
    QVERIFY(m_f.settingsText().contains(QStringLiteral("Ctype=%1").arg(notation)));
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    QTest::mouseClick(form->findChild<QWidget *>(clicked), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // A later change of colour does not change what was copied.
    QTest::mouseClick(m_f.control(QStringLiteral("stepUp")), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

// clang-format off
void TestCopy::otherButtonsOpenTheDialogAndCopyNothing_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right on the swatch") << "swatch" << Qt::RightButton;
    QTest::newRow("middle on the swatch") << "swatch" << Qt::MiddleButton;
    QTest::newRow("right on copy") << "copyLabel" << Qt::RightButton;
}
// clang-format on

void TestCopy::otherButtonsOpenTheDialogAndCopyNothing()
{
    QFETCH(QString, clicked);
    QFETCH(Qt::MouseButton, button);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    DialogAnswer answer;
    answer.accept = false;
    // Armed before the click, because the check right after the click does not wait for a dialog.
    // The answer is filled in through the pointer.
    answerNextDialog(&answer);
    QTest::mouseClick(form->findChild<QWidget *>(clicked), button, {}, QPoint(3, 3));
    QVERIFY(answer.seen);
    // The dialog has to start from the mixer's current colour.
    QCOMPARE(answer.seenStart, QColor(58, 110, 165));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
