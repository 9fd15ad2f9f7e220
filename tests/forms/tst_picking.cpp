// SPDX-License-Identifier: MIT
// A pick from the (fake) screen with a button held on "peek": every move samples, every release
// adopts where the pointer is, a failed read keeps the colour. A pick handed over by a later copy
// while a popup or a modal window is open gets the mouse, or is refused with the window forward.
#include "tst_picking.h"

#include "dialoganswer.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "preview/previewwindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <optional>

using namespace tintavo;

// clang-format off
void TestPicking::pick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
    QTest::newRow("middle button") << Qt::MiddleButton;
}
// clang-format on

void TestPicking::pick()
{
    QFETCH(Qt::MouseButton, button);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    // A screen whose left half is (169,91,156) and right half black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });
    QTest::mousePress(m_f.peek(), button, {}, QPoint(5, 5));
    QVERIFY(form->isPicking());
    QVERIFY(m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("91"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("156"));
    QCOMPARE(m_f.bar(0)->width(), 169);
    QCOMPARE(m_f.bar(2)->width(), 156);
    QCOMPARE(m_f.packed(m_f.swatch()), packedColor(169, 91, 156));
    QCOMPARE(packedFromColor(m_f.preview()->color()), packedColor(169, 91, 156));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5")); // the code waits for the release
    // The sample follows the system pointer, not the event's position.
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("0"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
    QCOMPARE(m_f.peek()->cursor().pixmap().toImage(),
        m_f.control<QLabel>(QStringLiteral("dropperOverDark"))->pixmap().toImage());
    m_f.screen().setPointer(QPoint(20, 600));
    QTest::mouseRelease(m_f.peek(), button, {}, QPoint(-400, 300));
    QVERIFY(!form->isPicking());
    QVERIFY(!m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.peek()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("A95B9C"));
}

void TestPicking::chordPickAdoptsAtEachRelease()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    // Left of x 500 the screen is (169,91,156), right of it (255,128,0).
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(255, 128, 0); });
    const auto swatchPixel
        = [this] { return m_f.swatch()->grab().toImage().pixelColor(8, m_f.swatch()->height() / 2); };
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(m_f.peek(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form->isPicking());
    QVERIFY(!m_f.hueStrip()->isVisible());
    QCOMPARE(m_f.code()->text(), QStringLiteral("A95B9C"));
    // Between the releases no pick is in progress: a move samples nothing.
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseMove(m_f.peek(), QPoint(6, 6));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("169"));
    QCOMPARE(swatchPixel(), QColor(169, 91, 156));
    // The right button's release samples and adopts again, where the pointer is then.
    QTest::mouseRelease(m_f.peek(), Qt::RightButton, {}, QPoint(6, 6));
    QVERIFY(!form->isPicking());
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("255"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("128"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("0"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("FF8000"));
    QCOMPARE(swatchPixel(), QColor(255, 128, 0));
    QCOMPARE(m_f.peek()->cursor().shape(), Qt::ArrowCursor);
}

void TestPicking::failedReadLeavesTheColour()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    m_f.screen().setPointer(QPoint(1, 1));
    m_f.screen().setPixels([](QPoint) { return std::optional<QColor>(); });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("58"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("110"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("165"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
    QVERIFY(!form->isPicking());
}

// clang-format off
void TestPicking::oneClickEndsAtThePress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("code");
    QTest::newRow("left button: adopts at the press") << Qt::LeftButton << QStringLiteral("A95B9C");
    QTest::newRow("right button: cancels at the press") << Qt::RightButton << QStringLiteral("3A6EA5");
}
// clang-format on

// A one-click pick ends at the click's press; the pointer stays taken until its release, which
// ends nothing more.
void TestPicking::oneClickEndsAtThePress()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, code);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Left of x 500 the screen is (169,91,156), right of it black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });
    form->startOneClickPick();
    QVERIFY(form->isPicking());
    QTest::mousePress(m_f.peek(), button, {}, QPoint(5, 5));
    QVERIFY(!form->isPicking());
    QCOMPARE(m_f.code()->text(), code);
    m_f.screen().setPointer(QPoint(900, 10));
    QTest::mouseRelease(m_f.peek(), button, {}, QPoint(6, 6));
    QCOMPARE(m_f.code()->text(), code);
    QCOMPARE(m_f.value(0)->text(), code == QLatin1String("A95B9C") ? QStringLiteral("169") : QStringLiteral("58"));
    QVERIFY(!form->isPicking());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// clang-format off
void TestPicking::handedOverPickWhileAWindowIsOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<bool>("picks");
    QTest::newRow("nothing open: the pick follows the mouse") << QString() << true;
    QTest::newRow("help window: closes, the pick follows the mouse") << QStringLiteral("help") << true;
    QTest::newRow("notation list dropped down: closes, the pick follows the mouse") << QStringLiteral("list") << true;
    QTest::newRow("colour dialog: stays forward, no pick") << QStringLiteral("dialog") << false;
    QTest::newRow("modal window with no widget: stays forward, no pick") << QStringLiteral("window") << false;
}
// clang-format on

void TestPicking::handedOverPickWhileAWindowIsOpen()
{
    QFETCH(QString, open);
    QFETCH(bool, picks);
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->setHelpFactory([](MixerWindow *owner) { return new QDialog(owner); });
    // Left of x 500 the screen is (169,91,156), right of it black.
    m_f.screen().setPointer(QPoint(10, 10));
    m_f.screen().setPixels(
        [](QPoint p) -> std::optional<QColor> { return p.x() < 500 ? QColor(169, 91, 156) : QColor(Qt::black); });

    struct Seen
    {
        bool ran = false;
        bool picking = false;
        // What was open once the pick had been asked for.
        bool modalOpen = false;
        bool sameModal = false;
        bool popupOpen = false;
        QString redAfterMove;
        QString codeAfterClick;
    } seen;
    // What is open: the popup, the modal widget, or a modal window that no widget shows (a native
    // dialog's).
    const auto openNow = [&]() -> QObject * {
        if (open == QLatin1String("list"))
            return QApplication::activePopupWidget();
        if (open == QLatin1String("window"))
            return QGuiApplication::modalWindow();
        return QApplication::activeModalWidget();
    };
    QObject *openWindow = nullptr;
    // The hand-over, then the mouse as the user moves and clicks it; what is still open is closed
    // afterwards, so that a fault fails the test instead of hanging it.
    const auto pickNow = [&] {
        seen.ran = true;
        openWindow = openNow();
        if (!open.isEmpty() && !openWindow)
            return;
        form->startOneClickPick();
        seen.picking = form->isPicking();
        seen.modalOpen = QApplication::activeModalWidget() || QGuiApplication::modalWindow();
        seen.sameModal = seen.modalOpen && openNow() == openWindow;
        seen.popupOpen = QApplication::activePopupWidget();
        m_f.screen().setPointer(QPoint(900, 10));
        // Two moves: the toolkit drops one to the place where it last saw the pointer, which the
        // row before may have left there.
        QTest::mouseMove(m_f.peek(), QPoint(2, 2));
        QTest::mouseMove(m_f.peek(), QPoint(6, 6));
        seen.redAfterMove = m_f.value(0)->text();
        // A click given to "peek" itself passes any modal window by: only a pick's is given.
        if (seen.picking)
            QTest::mouseClick(m_f.peek(), Qt::LeftButton, {}, QPoint(6, 6));
        seen.codeAfterClick = m_f.code()->text();
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    };
    if (open == QLatin1String("help")) {
        QTimer::singleShot(0, form, [&] {
            pickNow();
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        form->openHelp();
    } else if (open == QLatin1String("dialog")) {
        testing::DialogAnswer answer;
        answer.accept = false;
        answer.whileOpen = [&](QColorDialog *) { pickNow(); };
        testing::answerNextDialog(&answer);
        form->runColorDialog();
        QVERIFY(answer.seen);
    } else if (open == QLatin1String("window")) {
        QWindow modal;
        modal.setModality(Qt::ApplicationModal);
        modal.resize(120, 80);
        modal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal));
        pickNow();
    } else {
        if (open == QLatin1String("list"))
            m_f.control<QComboBox>(QStringLiteral("notationList"))->showPopup();
        pickNow();
    }
    QVERIFY(seen.ran);
    QVERIFY2(open.isEmpty() || openWindow, "the window was not open when the pick came");
    QCOMPARE(seen.picking, picks);
    QVERIFY(!seen.popupOpen);
    if (picks) {
        QVERIFY(!seen.modalOpen);
        QCOMPARE(seen.redAfterMove, QStringLiteral("0"));
        QCOMPARE(seen.codeAfterClick, QStringLiteral("000000"));
    } else {
        // Refused: the dialog stays forward and the mouse is left to it; nothing was sampled.
        QVERIFY(seen.sameModal);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(seen.redAfterMove, QStringLiteral("58"));
        QCOMPARE(seen.codeAfterClick, QStringLiteral("3A6EA5"));
    }
    QVERIFY(!form->isPicking());
}

QTEST_MAIN(TestPicking)
