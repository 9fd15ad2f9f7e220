// SPDX-License-Identifier: MIT
// The keys that save a keyboard user the long way round: a focus frame from the start, a key for
// each tool button and for "peek" (said in its tooltip and description), F1, Esc and Ctrl+W on
// each window the mixer opens, Ctrl+Q, and the keyboard pick's long step and its way back.
#include "app/windowwiring.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tintavo;

namespace {

// Runs `withDialog` on the next modal window once it is open; fails instead of hanging when none
// appears. Whatever `withDialog` leaves open is rejected, so that the test goes on.
void onNextModal(std::function<void(QDialog *)> withDialog, QString *seen)
{
    auto *poll = new QTimer;
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, withDialog, seen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog && started->elapsed() < 5000)
            return;
        poll->deleteLater();
        delete started;
        if (!dialog)
            return;
        *seen = QString::fromLatin1(dialog->metaObject()->className());
        const QPointer<QDialog> open(dialog);
        withDialog(dialog);
        if (open && open->isVisible())
            open->reject();
    });
    poll->start(20);
}

} // namespace

class TestShortcuts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup();
    void focusShowsFromTheStart();
    void controlKeys_data();
    void controlKeys();
    void closeKeys_data();
    void closeKeys();
    void ctrlQEnds_data();
    void ctrlQEnds();
    void pickSteps_data();
    void pickSteps();

private:
    MixerWindow *shownMixer();
    QWidget *openChart();
    testing::WindowFixture m_f;
};

void TestShortcuts::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    m_f.tearDown();
}

MixerWindow *TestShortcuts::shownMixer()
{
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    giveMixerItsWindows(*mixer);
    mixer->show();
    mixer->activateWindow();
    if (!QTest::qWaitForWindowActive(mixer))
        qWarning("the mixer did not become active");
    return mixer;
}

QWidget *TestShortcuts::openChart()
{
    m_f.mixer()->openChart();
    QWidget *chart = m_f.mixer()->chart();
    if (chart && !QTest::qWaitForWindowActive(chart))
        qWarning("the chart did not become active");
    return chart;
}

void TestShortcuts::focusShowsFromTheStart()
{
    MixerWindow *mixer = shownMixer();
    QWidget *first = QApplication::focusWidget();
    QCOMPARE(first, m_f.control(QStringLiteral("chartButton")));
    QCOMPARE(first->window(), mixer);
    const QImage atStart = first->grab().toImage();
    // Tab and back: the frame every toolkit shows once the keyboard has moved the focus.
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(atStart, first->grab().toImage());
    first->clearFocus();
    QVERIFY(first->grab().toImage() != atStart);
}

void TestShortcuts::controlKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("does");
    // clang-format off
    QTest::newRow("Alt+H opens the chart") << int(Qt::Key_H) << int(Qt::AltModifier) << "chartButton" << "Alt+H" << "chart";
    QTest::newRow("Alt+V shows the preview") << int(Qt::Key_V) << int(Qt::AltModifier) << "previewButton" << "Alt+V" << "preview";
    QTest::newRow("Alt+D opens the colour dialog") << int(Qt::Key_D) << int(Qt::AltModifier) << "dialogButton" << "Alt+D" << "QColorDialog";
    QTest::newRow("Alt+T puts the mixer on top") << int(Qt::Key_T) << int(Qt::AltModifier) << "topBox" << "Alt+T" << "on top";
    QTest::newRow("Alt+F opens the notation list") << int(Qt::Key_F) << int(Qt::AltModifier) << "notationList" << "Alt+F" << "list";
    QTest::newRow("Alt+P starts a keyboard pick") << int(Qt::Key_P) << int(Qt::AltModifier) << "peekLabel" << "Alt+P" << "pick";
    QTest::newRow("F1 opens help") << int(Qt::Key_F1) << int(Qt::NoModifier) << "helpButton" << "F1" << "tintavo::HelpWindow";
    // clang-format on
}

void TestShortcuts::controlKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, control);
    QFETCH(QString, said);
    QFETCH(QString, does);
    MixerWindow *mixer = shownMixer();
    // Said where a user looks for it: the tooltip, and what a screen reader is told of the control
    // ("peek" is told of through the overlay that takes its focus).
    QWidget *tipped = m_f.control(control);
    QVERIFY2(tipped->toolTip().endsWith(QStringLiteral(" (") + said + u')'), qPrintable(tipped->toolTip()));
    QWidget *described = control == u"peekLabel" ? m_f.peekFocus() : tipped;
    QVERIFY2(described->accessibleDescription().endsWith(said), qPrintable(described->accessibleDescription()));

    // From a control far down the Tab order.
    m_f.swatch()->setFocus(Qt::TabFocusReason);
    QString modal;
    if (does.contains(u"::") || does.startsWith(u'Q'))
        onNextModal([](QDialog *) {}, &modal);
    // A screen that answers reads: one that answers none is a desktop where the portal picks.
    m_f.screen().setPixels([](QPoint) -> std::optional<QColor> { return QColor(Qt::white); });
    QTest::keyClick(m_f.swatch(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (does == u"chart") {
        QVERIFY(mixer->chart());
        QVERIFY(mixer->chart()->isVisible());
    } else if (does == u"preview") {
        QVERIFY(mixer->isPreviewShown());
        QVERIFY(m_f.preview()->isVisible());
    } else if (does == u"on top") {
        QVERIFY(mixer->isOnTop());
    } else if (does == u"list") {
        QCOMPARE(mixer->focusWidget(), tipped);
        QVERIFY(m_f.control<QComboBox>(control)->view()->isVisible());
    } else if (does == u"pick") {
        QVERIFY(mixer->isPicking());
        QCOMPARE(QApplication::focusWidget(), m_f.peekFocus());
        QTest::keyClick(m_f.peek(), Qt::Key_Escape);
        QVERIFY(!mixer->isPicking());
    } else {
        QTRY_COMPARE(modal, does);
    }
}

void TestShortcuts::closeKeys_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char *window : {"chart", "preview", "help"}) {
        QTest::addRow("Esc closes the %s", window)
            << QString::fromLatin1(window) << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("Ctrl+W closes the %s", window)
            << QString::fromLatin1(window) << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
}

void TestShortcuts::closeKeys()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MixerWindow *mixer = shownMixer();
    const auto press = [&](QWidget *w) {
        QTest::keyClick(
            QApplication::focusWidget() && QApplication::focusWidget()->window() == w ? QApplication::focusWidget() : w,
            Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    if (window == u"chart") {
        const QPointer<QWidget> chart = openChart();
        QVERIFY(chart);
        press(chart);
        QTRY_VERIFY(!chart);
        QVERIFY(mixer->isVisible());
    } else if (window == u"preview") {
        mixer->togglePreview();
        const QPointer<QWidget> preview = m_f.preview();
        QVERIFY(preview && preview->isVisible());
        press(preview);
        QTRY_VERIFY(!preview);
        QVERIFY(!mixer->isPreviewShown());
        QVERIFY(mixer->isVisible());
    } else {
        QString modal;
        bool closedByKey = false;
        onNextModal(
            [&](QDialog *help) {
                press(help);
                closedByKey = !help->isVisible();
            },
            &modal);
        mixer->openHelp();
        QCOMPARE(modal, QStringLiteral("tintavo::HelpWindow"));
        QVERIFY(closedByKey);
        QVERIFY(mixer->isVisible());
    }
}

void TestShortcuts::ctrlQEnds_data()
{
    QTest::addColumn<QString>("from");
    // clang-format off
    QTest::newRow("the mixer") << "mixer";
    QTest::newRow("the chart") << "chart";
    QTest::newRow("the help window, modal") << "help";
    // clang-format on
}

void TestShortcuts::ctrlQEnds()
{
    QFETCH(QString, from);
    MixerWindow *mixer = shownMixer();
    if (from == u"chart")
        QVERIFY(openChart());
    m_f.setValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    if (from == u"help") {
        QString modal;
        onNextModal(
            [](QDialog *help) {
                // Keys reach only the active window: wait for help to become it, which can lag its
                // being the modal one on a slow machine.
                QVERIFY(QTest::qWaitForWindowActive(help));
                QTest::keyClick(help->focusWidget() ? help->focusWidget() : help, Qt::Key_Q, Qt::ControlModifier);
            },
            &modal);
        mixer->openHelp();
        QCOMPARE(modal, QStringLiteral("tintavo::HelpWindow"));
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    }
    // Closed as its close box closes it: the colour stored, every other window gone.
    QVERIFY(mixer->isClosed());
    QVERIFY(!mixer->isVisible());
    QVERIFY(!mixer->chart());
    QVERIFY(m_f.settingsText().contains(QStringLiteral("c=197121")));
}

void TestShortcuts::pickSteps_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QPoint>("pointer");
    // The pick starts at (300, 300).
    // clang-format off
    QTest::newRow("Right, one pixel") << QList<QKeyCombination> {Qt::Key_Right} << QPoint(301, 300);
    QTest::newRow("Shift+Right, ten") << QList<QKeyCombination> {Qt::SHIFT | Qt::Key_Right} << QPoint(310, 300);
    QTest::newRow("Ctrl+Right, fifty") << QList<QKeyCombination> {Qt::CTRL | Qt::Key_Right} << QPoint(350, 300);
    QTest::newRow("Ctrl+Up, fifty up") << QList<QKeyCombination> {Qt::CTRL | Qt::Key_Up} << QPoint(300, 250);
    QTest::newRow("Ctrl+Shift+Left, fifty") << QList<QKeyCombination> {Qt::CTRL | Qt::SHIFT | Qt::Key_Left} << QPoint(250, 300);
    QTest::newRow("Home after every kind of step") << QList<QKeyCombination> {Qt::CTRL | Qt::Key_Right, Qt::SHIFT | Qt::Key_Down, Qt::Key_Left, Qt::Key_Home} << QPoint(300, 300);
    QTest::newRow("Home, then on from the start") << QList<QKeyCombination> {Qt::CTRL | Qt::Key_Down, Qt::Key_Home, Qt::Key_Right} << QPoint(301, 300);
    // clang-format on
}

void TestShortcuts::pickSteps()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QPoint, pointer);
    MixerWindow *mixer = shownMixer();
    m_f.screen().setScreenRect(QRect(0, 0, 1280, 1024));
    m_f.screen().setPointer(QPoint(300, 300));
    // Each pixel's colour tells where it is.
    m_f.screen().setPixels([](QPoint p) -> std::optional<QColor> { return QColor(p.x() - 200, p.y() - 200, 0); });
    m_f.peekFocus()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.peekFocus(), Qt::Key_Space);
    QVERIFY(mixer->isPicking());
    for (const QKeyCombination key : keys)
        QTest::keyClick(m_f.peek(), key.key(), key.keyboardModifiers());
    QCOMPARE(m_f.screen().pointer(), pointer);
    QVERIFY(mixer->isPicking());
    QCOMPARE(m_f.swatch()->color(), QColor(pointer.x() - 200, pointer.y() - 200, 0));
    QTest::keyClick(m_f.peek(), Qt::Key_Escape);
    QVERIFY(!mixer->isPicking());
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
