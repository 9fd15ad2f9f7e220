// SPDX-License-Identifier: MIT
// A copy at the end of a pick on the portal's way waits for the mixer to have the focus back: a
// text set before it could be lost under Xwayland, where the compositor's bridge puts the Wayland
// clipboard over the X one as an X window takes the focus.
#include "platform/clipboard.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

class TestClipboardFocus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyWaitsForTheFocus_data();
    void copyWaitsForTheFocus();
};

namespace {

constexpr int kBoundMs = 400;

void focus(QWindow &window)
{
    window.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &window);
}

} // namespace

void TestClipboardFocus::copyWaitsForTheFocus_data()
{
    QTest::addColumn<bool>("focusedBefore");
    QTest::addColumn<bool>("focusComes");
    // clang-format off
    QTest::newRow("the window has the focus: at once")       << true  << false;
    QTest::newRow("the focus comes back: when it comes")    << false << true;
    QTest::newRow("the focus never comes: after the bound") << false << false;
    // clang-format on
}

void TestClipboardFocus::copyWaitsForTheFocus()
{
    QFETCH(bool, focusedBefore);
    QFETCH(bool, focusComes);
    QWindow mixer;
    QWindow other;
    mixer.show();
    other.show();
    focus(focusedBefore ? mixer : other);

    int copies = 0;
    qint64 copiedAtMs = -1;
    QElapsedTimer clock;
    clock.start();
    tintavo::platform::whenClipboardSettable(&mixer, kBoundMs, [&] {
        ++copies;
        copiedAtMs = clock.elapsed();
    });
    if (focusedBefore) {
        QCOMPARE(copies, 1);
    } else {
        QTest::qWait(100);
        QCOMPARE(copies, 0);
        if (focusComes) {
            focus(mixer);
            QCOMPARE(copies, 1);
            QVERIFY2(copiedAtMs < kBoundMs, qPrintable(QString::number(copiedAtMs)));
        } else {
            QTRY_COMPARE(copies, 1);
            QVERIFY2(copiedAtMs >= kBoundMs, qPrintable(QString::number(copiedAtMs)));
        }
    }
    // Once only: neither the bound after the focus nor a focus after the bound copies again.
    focus(other);
    focus(mixer);
    QTest::qWait(kBoundMs);
    QCOMPARE(copies, 1);
}

QTEST_MAIN(TestClipboardFocus)
#include "tst_clipboardfocus.moc"
