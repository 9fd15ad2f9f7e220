// SPDX-License-Identifier: MIT
// The mixer window on the offscreen platform: what the start restores and the close stores, with
// the settings file's lock free or held, and a shutdown that comes while the start restores.
#include "app/startupfirstframe.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/fonts.h"
#include "platform/windowplacement.h"
#include "preview/previewwindow.h"
#include "tests/stoppedholder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace tintavo;

class TestStartAndClose : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fonts the program stands in for the design's, so that texts take the room they take there.
    void initTestCase() { platform::installFontSubstitutes(true); }
    void init() { m_f.setUp(); }
    void cleanup()
    {
        QToolTip::hideText();
        m_f.tearDown();
    }
    void firstStart();
    void loadRestoresStoredState();
    void storedNotation_data();
    void storedNotation();
    void closeStoresColourAndPosition();
    void limitedDesktopKeepsWhatIsStored_data();
    void limitedDesktopKeepsWhatIsStored();
    void closeWithTheLockHeld();
    void quickEndKeepsWhatWaitsForTheLock();
    void closedMixerStaysClosed();
    void shutdownWhileRestoring();
    void firstFrameBeforeTheWrite();
    void previewMadeAfterTheFirstFrame();
    void firstFrameWorkWaitsForTheActivePaint();
    void firstFrameWorkBeforeAnEarlyPress_data();
    void firstFrameWorkBeforeAnEarlyPress();
    void firstFrameWorkWithoutActivation();

private:
    testing::WindowFixture m_f;
};

namespace {

// A window with one button, which notes whether it has been painted while active and whether the
// work had been done when a press reached it.
class FirstFrameWindow : public QWidget
{
public:
    explicit FirstFrameWindow(Qt::WindowFlags flags = {}) : QWidget(nullptr, flags), button(new Button(this))
    {
        resize(120, 40);
        button->setGeometry(10, 10, 100, 20);
        button->setFocus();
    }

    struct Button : QPushButton
    {
        using QPushButton::QPushButton;
        void paintEvent(QPaintEvent *event) override
        {
            paintedActive = paintedActive || isActiveWindow();
            QPushButton::paintEvent(event);
        }
        void keyPressEvent(QKeyEvent *event) override
        {
            workDoneAtPress = workDone;
            QPushButton::keyPressEvent(event);
        }
        void mousePressEvent(QMouseEvent *event) override
        {
            workDoneAtPress = workDone;
            QPushButton::mousePressEvent(event);
        }
        bool paintedActive = false;
        bool workDone = false;
        std::optional<bool> workDoneAtPress;
    };
    Button *button;
};

} // namespace

void TestStartAndClose::firstStart()
{
    MixerWindow *form = m_f.loadedMixer();
    QVERIFY(form->isVisible());
    QCOMPARE(m_f.values(), (QStringList {"0", "0", "0"}));
    QCOMPARE(m_f.packed(m_f.swatch()), 0);
    QCOMPARE(m_f.code()->text(), QStringLiteral("000000"));
    QCOMPARE(m_f.control<QComboBox>(QStringLiteral("notationList"))->currentIndex(), 0);
    QCOMPARE(m_f.control<QComboBox>(QStringLiteral("notationList"))->count(), 8);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(m_f.packed(m_f.cell(i)), 16777215);
    QVERIFY(!m_f.control<QCheckBox>(QStringLiteral("topBox"))->isChecked());
    QVERIFY(form->isOnTop());
    QVERIFY(form->hasPreview());
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(QStringLiteral("[Exec]\nCtype=0\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Path]\nApp=")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("TOPMOST")));
}

// A rewrite of the file, flushed to the disk, may take milliseconds on a busy disk: the values every
// start stores wait until the restored window has been drawn.
void TestStartAndClose::firstFrameBeforeTheWrite()
{
    platform::SettingsStore store(m_f.settingsPath());
    MixerWindow mixer(store);
    mixer.setPreviewFactory(previewWindowFor);
    mixer.restoreFromSettings();
    QVERIFY(mixer.isVisible());
    QVERIFY(!QFile::exists(m_f.settingsPath()));
    QVERIFY(QTest::qWaitForWindowExposed(&mixer));
    QTRY_VERIFY(mixer.startValuesStored());
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(QStringLiteral("[Exec]\nCtype=0\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Path]\nApp=")), qPrintable(text));
}

// The hidden preview is no part of the first frame: the start makes it once the mixer has been
// painted active, as the user first sees it.
void TestStartAndClose::previewMadeAfterTheFirstFrame()
{
    platform::SettingsStore store(m_f.settingsPath());
    MixerWindow mixer(store);
    giveMixerItsOpenedWindows(mixer);
    int made = 0;
    bool activeAtWork = false;
    afterFirstFrame(mixer, [&] {
        ++made;
        activeAtWork = mixer.isActiveWindow();
        giveMixerItsPreview(mixer);
    });
    mixer.restoreFromSettings();
    QVERIFY(!mixer.hasPreview());
    mixer.colorModel()->setColor(QColor(86, 52, 18));
    mixer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mixer));
    QTRY_COMPARE(made, 1);
    QVERIFY(activeAtWork);
    QVERIFY(mixer.hasPreview());
    QVERIFY(!mixer.preview()->isVisible());
    QCOMPARE(qobject_cast<PreviewWindow *>(mixer.preview())->color(), QColor(86, 52, 18));
    mixer.repaint();
    QTest::qWait(50);
    QCOMPARE(made, 1);
}

// Shown inactive (as a tooltip, which the offscreen platform leaves so), the window's first paint
// lacks the focus frame the activation draws: the work waits for that paint.
void TestStartAndClose::firstFrameWorkWaitsForTheActivePaint()
{
    FirstFrameWindow window(Qt::ToolTip);
    std::optional<bool> paintedActiveAtWork;
    afterFirstFrame(window, [&] { paintedActiveAtWork = window.button->paintedActive; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY(!window.isActiveWindow());
    QVERIFY(!paintedActiveAtWork);
    window.activateWindow();
    QTRY_VERIFY(paintedActiveAtWork.has_value());
    QVERIFY(*paintedActiveAtWork);
}

// Pressed before the first frame is complete, a key or a button finds the work done.
void TestStartAndClose::firstFrameWorkBeforeAnEarlyPress_data()
{
    QTest::addColumn<bool>("key");
    QTest::newRow("key") << true;
    QTest::newRow("mouse button") << false;
}

void TestStartAndClose::firstFrameWorkBeforeAnEarlyPress()
{
    QFETCH(bool, key);
    FirstFrameWindow window;
    afterFirstFrame(window, [&window] { window.button->workDone = true; });
    window.show();
    QVERIFY(!window.button->workDone);
    if (key)
        QTest::keyClick(window.button, Qt::Key_Space);
    else
        QTest::mouseClick(window.button, Qt::LeftButton);
    QCOMPARE(window.button->workDoneAtPress, std::optional(true));
}

// A window the window manager does not activate waits a moment for it, and then does the work.
void TestStartAndClose::firstFrameWorkWithoutActivation()
{
    FirstFrameWindow window(Qt::ToolTip);
    afterFirstFrame(window, [&window] { window.button->workDone = true; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    QVERIFY(!window.isActiveWindow());
    QVERIFY(!window.button->workDone);
    QTRY_VERIFY_WITH_TIMEOUT(window.button->workDone, 1000);
}

void TestStartAndClose::loadRestoresStoredState()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=1193046\n07=255\n12=65280\n[Exec]\nCtype=1\nTOPMOST=1\n");
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("86"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("52"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("18"));
    QCOMPARE(form->notation(), Notation::BasicHex);
    QCOMPARE(m_f.control<QComboBox>(QStringLiteral("notationList"))->currentIndex(), 1);
    QCOMPARE(m_f.code()->text(), QStringLiteral("123456")); // blue first: 18, 52, 86
    QCOMPARE(m_f.packed(m_f.cell(7)), 255);
    QCOMPARE(m_f.packed(m_f.cell(12)), 65280);
    QCOMPARE(m_f.packed(m_f.cell(0)), 16777215);
    QVERIFY(m_f.control<QCheckBox>(QStringLiteral("topBox"))->isChecked());
    QVERIFY(m_f.settingsText().contains(QStringLiteral("TOPMOST=1")));
}

// clang-format off
void TestStartAndClose::storedNotation_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("code");
    QTest::newRow("5, rgb()") << "5" << 5 << "rgb( )";
    QTest::newRow("6, hsl()") << "6" << 6 << "hsl( )";
    QTest::newRow("7, oklch()") << "7" << 7 << "oklch";
    QTest::newRow("8 is past the list") << "8" << 0 << "3A6EA5";
    QTest::newRow("-1") << "-1" << 0 << "3A6EA5";
    QTest::newRow("a name") << "oklch" << 0 << "3A6EA5";
}
// clang-format on

void TestStartAndClose::storedNotation()
{
    QFETCH(QString, stored);
    QFETCH(int, notation);
    QFETCH(QString, code);
    MixerWindow *form = m_f.loadedMixer(
        QStringLiteral("[Exec]\nCtype=%1\nTOPMOST=1\n[Color]\nc=10841658\n03=255\n").arg(stored).toUtf8());
    auto *list = m_f.control<QComboBox>(QStringLiteral("notationList"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    QCOMPARE(items,
        (QStringList {"#RRGGBB", "&hBBGGRR&", "RGB(r,g,b)", "rrr,ggg,bbb(10進)", "RR,GG,BB(16進)", "rgb() CSS",
            "hsl() CSS", "oklch() CSS"}));
    QCOMPARE(int(form->notation()), notation);
    QCOMPARE(list->currentIndex(), notation);
    QCOMPARE(m_f.code()->text(), code);
    // The choice as the start selected it is written back; nothing else stored is lost.
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(QStringLiteral("Ctype=%1\n").arg(notation)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("TOPMOST=1\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("c=10841658\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("03=255\n")), qPrintable(text));
    QCOMPARE(m_f.packed(m_f.cell(3)), 255);
    QVERIFY(m_f.control<QCheckBox>(QStringLiteral("topBox"))->isChecked());
}

// clang-format off
void TestStartAndClose::limitedDesktopKeepsWhatIsStored_data()
{
    QTest::addColumn<bool>("placeKnown");
    QTest::addColumn<int>("onTop"); // platform::WindowLimits::OnTop
    QTest::addColumn<QString>("why"); // a part of the TOP box's tooltip; empty where the box works
    QTest::newRow("X with a window manager that keeps windows on top") << true << int(platform::WindowLimits::OnTop::Works) << "";
    QTest::newRow("X with one that does not") << true << int(platform::WindowLimits::OnTop::NotWithThisWindowManager) << "_NET_WM_STATE_ABOVE";
    QTest::newRow("Wayland") << false << int(platform::WindowLimits::OnTop::NotOnWayland) << "Wayland";
}
// clang-format on

// Where the desktop keeps the place from the program or cannot keep a window on top, what is
// stored stays for a desktop that can: the close stores no place, the TOP box is disabled and
// says why, and its stored choice is left as it was.
void TestStartAndClose::limitedDesktopKeepsWhatIsStored()
{
    QFETCH(bool, placeKnown);
    QFETCH(int, onTop);
    QFETCH(QString, why);
    platform::setWindowLimitsOverride(platform::WindowLimits {placeKnown, platform::WindowLimits::OnTop(onTop)});
    const auto putBack = qScopeGuard([] { platform::setWindowLimitsOverride(std::nullopt); });
    // A stored 1 written as "01", which reads as 1: a rewrite of the choice shows as "1".
    MixerWindow *form = m_f.loadedMixer("[Exec]\nnLeft=1500\nnTop=1200\nTOPMOST=01\n");
    auto *top = m_f.control<QCheckBox>(QStringLiteral("topBox"));
    QVERIFY(top->isChecked());
    QCOMPARE(top->isEnabled(), why.isEmpty());
    if (!why.isEmpty()) {
        QVERIFY2(top->toolTip().contains(why), qPrintable(top->toolTip()));
        // A click on the disabled box changes nothing.
        QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(6, top->height() / 2));
        QVERIFY(top->isChecked());
    }
    form->move(300, 200);
    form->close();
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(why.isEmpty() ? QStringLiteral("TOPMOST=1\n") : QStringLiteral("TOPMOST=01\n")),
        qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("nLeft=1500\n")), !placeKnown);
    QCOMPARE(text.contains(QStringLiteral("nTop=1200\n")), !placeKnown);
}

void TestStartAndClose::closeStoresColourAndPosition()
{
    MixerWindow *form = m_f.loadedMixer();
    m_f.setValues({QStringLiteral("86"), QStringLiteral("52"), QStringLiteral("18")});
    form->close();
    QVERIFY(!form->hasPreview());
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(QStringLiteral("c=1193046")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("nLeft=")));
    QVERIFY(text.contains(QStringLiteral("nTop=")));
}

void TestStartAndClose::closeWithTheLockHeld()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    form->show();
    const QString before = m_f.settingsText();
    testing::StoppedHolder holder(m_f.settingsPath() + QStringLiteral(".lock"));
    m_f.setValues({QStringLiteral("86"), QStringLiteral("52"), QStringLiteral("18")});
    QElapsedTimer closing;
    closing.start();
    form->close();
    // It used to take 9 s, 3 s for each of the colour and the place, and store neither.
    QVERIFY2(closing.elapsed() < 250, qPrintable(QStringLiteral("%1 ms").arg(closing.elapsed())));
    QVERIFY(!form->isVisible());
    QCOMPARE(m_f.settingsText(), before);

    holder.resume();
    QTRY_VERIFY_WITH_TIMEOUT(m_f.settingsText().contains(QStringLiteral("c=1193046")), 5000);
    QVERIFY(m_f.settingsText().contains(QStringLiteral("nLeft=")));
    QVERIFY(m_f.settingsText().contains(QStringLiteral("nTop=")));
}

void TestStartAndClose::quickEndKeepsWhatWaitsForTheLock()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    const QString before = m_f.settingsText();
    testing::StoppedHolder holder(m_f.settingsPath() + QStringLiteral(".lock"));
    QTest::mouseClick(m_f.cell(7), Qt::RightButton);
    bool ended = false;
    form->setImmediateEnd([&ended] { ended = true; });
    QTest::mouseDClick(m_f.swatch(), Qt::LeftButton);
    QVERIFY(ended);
    QCOMPARE(m_f.settingsText(), before);

    // The end goes at once, whatever is due; the next start with the lock free takes the cell in.
    holder.resume();
    QCOMPARE(platform::SettingsStore(m_f.settingsPath()).value(cellKey(7)), std::optional(QStringLiteral("10841658")));
    QVERIFY(m_f.settingsText().contains(QStringLiteral("07=10841658")));
}

void TestStartAndClose::closedMixerStaysClosed()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    QVERIFY(form->isVisible());
    QVERIFY(form->isOnTop()); // on top: the help window's return puts it on top again
    // A shutdown while the help window is open closes the mixer from inside the help window's loop.
    form->setHelpFactory([](MixerWindow *mixer) -> QDialog * { return new QDialog(mixer); });
    bool helpWasOpen = false;
    QTimer::singleShot(50, form, [form, &helpWasOpen] {
        helpWasOpen = QApplication::activeModalWidget() != nullptr;
        form->close();
    });
    form->openHelp();
    QVERIFY(helpWasOpen);
    QVERIFY(!form->isVisible());
    QVERIFY(m_f.settingsText().contains(QStringLiteral("c=10841658")));

    // Nor does a later copy's hand-over, which may come in while the program ends.
    form->activateFromHandOver();
    QVERIFY(!form->isVisible());
}

// The restore lets pending events run once; a shutdown request that comes in then closes the
// mixer, and the start's show() after the restore must not bring it back.
void TestStartAndClose::shutdownWhileRestoring()
{
    const QString path = m_f.settingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Color]\nc=10841658\n");
    file.close();
    platform::SettingsStore store(path);
    MixerWindow form(store);
    QTimer::singleShot(0, &form, &QWidget::close);
    form.restoreFromSettings();
    QVERIFY(form.isClosed());
    form.show();
    QVERIFY(!form.isVisible());
    QVERIFY2(m_f.settingsText().contains(QStringLiteral("c=10841658")), qPrintable(m_f.settingsText()));
}

QTEST_MAIN(TestStartAndClose)
#include "tst_startandclose.moc"
