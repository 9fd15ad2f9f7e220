// SPDX-License-Identifier: MIT
// The help window on the offscreen platform: its controls, the picture of the mixer, the
// animation and the ways it closes.
#include "app/version.h"
#include "app/windowwiring.h"
#include "core/units.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace tintavo;

class TestHelpWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void window();
    void tips_data();
    void tips();
    void mixerPicture();
    void opensCentred();
    void animationRunsOnlyWhileOpen();
    void everyWayOutStopsTheTimer_data();
    void everyWayOutStopsTheTimer();

private:
    MixerWindow *loadedMixer();

    testing::WindowFixture m_f;
};

namespace {

// Runs `act` on the help window once it is up as the modal window. Fails the test if none comes
// within five seconds, and rejects a window that is still open ten seconds later, so that a
// broken close fails instead of hanging.
void whenModal(std::function<void(HelpWindow *)> act)
{
    auto *poll = new QTimer;
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, act] {
        auto *help = qobject_cast<HelpWindow *>(QApplication::activeModalWidget());
        if (!help) {
            if (started->elapsed() > 5000) {
                poll->deleteLater();
                delete started;
                QFAIL("no help window appeared");
            }
            return;
        }
        poll->deleteLater();
        delete started;
        QPointer<HelpWindow> watched = help;
        QTimer::singleShot(10000, [watched] {
            if (watched && watched->isVisible()) {
                watched->reject();
                QFAIL("the help window did not close");
            }
        });
        act(help);
    });
    poll->start(10);
}

template<typename T = QLabel> T *part(const QWidget *window, const char *name)
{
    auto *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QTimer *glideTimer(const HelpWindow *help)
{
    return part<QTimer>(help, "glideTimer");
}

// The tip areas, each named for the part of the mixer it explains.
const char *const kTipAreas[]
    = {"chartButtonTip", "codeLabelTip", "stepButtonsTip", "previewButtonTip", "dialogButtonTip", "topBoxTip",
        "notationListTip", "cellsTip", "helpButtonTip", "channelsTip", "peekLabelTip", "swatchTip"};

// Pictures of the same place are the same pixels.
QImage region(const QImage &image, const QRect &r)
{
    return image.copy(r).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The fixture's mixer, opening the real help window from its help button.
MixerWindow *TestHelpWindow::loadedMixer()
{
    MixerWindow *mixer = m_f.loadedMixer();
    mixer->setHelpFactory(helpWindowFor);
    return mixer;
}

void TestHelpWindow::window()
{
    MixerWindow *mixer = loadedMixer();
    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    QCOMPARE(help->windowTitle(), QStringLiteral("Tintavo - Help"));
    QCOMPARE(help->size(), QSize(twips(4185), twips(4620)));
    QCOMPARE(help->minimumSize(), help->maximumSize());
    const Qt::WindowFlags flags = help->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // A window of the mixer's, so it has no task bar entry of its own.
    QCOMPARE(help->parentWidget(), mixer);

    QCOMPARE(part(help.get(), "versionLabel")->text(), QStringLiteral("Ver ") + QString::fromLatin1(kVersion));
    QVERIFY(!part(help.get(), "copyrightLabel")->text().isEmpty());
    QCOMPARE(part(help.get(), "banner")->pixmap().size(), QSize(200, 30));
    const QLabel *palette = part(help.get(), "palettePicture");
    QCOMPARE(palette->pixmap().size(), QSize(198, 30));
    QCOMPARE(palette->toolTip(), QStringLiteral("peek中に表示される色パレットです。"));
    const QLabel *dropper = part(help.get(), "dropper");
    QCOMPARE(dropper->geometry(), QRect(twips(2670), twips(3000), 32, 32));

    // The close button is there for Esc only: it lies below the client area.
    const QPushButton *close = part<QPushButton>(help.get(), "closeButton");
    QCOMPARE(close->text(), QStringLiteral("CLOSE"));
    QVERIFY(close->y() >= help->height());

    // The pointer glides over the palette, the tips lie over the picture.
    const QObjectList &stacking = help->children();
    QVERIFY(stacking.indexOf(dropper) > stacking.indexOf(palette));
    const QLabel *picture = part(help.get(), "mixerPicture");
    for (const char *name : kTipAreas)
        QVERIFY2(stacking.indexOf(part(help.get(), name)) > stacking.indexOf(picture), name);
    QVERIFY(!glideTimer(help.get())->isActive());
    QCOMPARE(glideTimer(help.get())->interval(), 100);
}

void TestHelpWindow::tips_data()
{
    // Each tip area lies over its part of the mixer in the picture: the real mixer's control at
    // the same place (the picture's client area starts 4 pixels in and 27 down) is that part.
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("chart button") << "chartButtonTip" << "chartButton" << "固定色選択画面を表示します。";
    QTest::newRow("code text") << "codeLabelTip" << "codeLabel" << "作成中の色コードです。";
    QTest::newRow("the arrows") << "stepButtonsTip" << "stepUp" << "RGB各色を16ずつ加減します。";
    QTest::newRow("preview button") << "previewButtonTip" << "previewButton" << "作成した色を背景色としてテスト表示します。";
    QTest::newRow("dialog button") << "dialogButtonTip" << "dialogButton" << "システムの色ダイアログを表示します。";
    QTest::newRow("TOP box") << "topBoxTip" << "topBox" << "画面の最上位に表示されるようになります。";
    QTest::newRow("notation list, no full stop") << "notationListTip" << "notationList" << "クリップボードに出力する形式を指定します";
    QTest::newRow("cells") << "cellsTip" << "cell" << "色ダイアログで保存された色です。クリックで選択、右クリックで現在の色を記憶します。";
    QTest::newRow("help button") << "helpButtonTip" << "helpButton" << "この画面を表示します。";
    QTest::newRow("bars") << "channelsTip" << "channelValue" << "RGB各色の割合を変更します。";
    QTest::newRow("peek") << "peekLabelTip" << "peekLabel" << "ここからドラッグを開始すると、色パレットや画面から色を抽出することができます。";
    QTest::newRow("swatch, two full stops") << "swatchTip" << "swatch" << "現在作成中の色です。右クリックすると色ダイアログを開きます。。";
    // clang-format on
}

void TestHelpWindow::tips()
{
    QFETCH(QString, tip);
    QFETCH(QString, control);
    MixerWindow *mixer = loadedMixer();
    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    const QLabel *area = part(help.get(), qPrintable(tip));
    QVERIFY(area->text().isEmpty());
    QTEST(area->toolTip(), "text");
    const QLabel *picture = part(help.get(), "mixerPicture");
    QVERIFY(picture->geometry().contains(area->geometry()));

    const QPoint inPicture = area->geometry().center() - picture->pos();
    const QWidget *under = mixer->childAt(inPicture - QPoint(4, 27));
    QVERIFY2(under, "nothing of the mixer under the tip");
    // The control itself or one of its parts (the "copy" label lies in the swatch).
    const QWidget *part = under;
    while (part != mixer && !part->objectName().startsWith(control))
        part = part->parentWidget();
    QVERIFY2(part != mixer, qPrintable(under->objectName()));
}

void TestHelpWindow::mixerPicture()
{
    MixerWindow *mixer = loadedMixer();
    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    const QImage picture = part(help.get(), "mixerPicture")->pixmap().toImage();
    QCOMPARE(picture.size(), QSize(271, 149));

    // The client area is the real mixer in the pictured state, pixel for pixel.
    MixerWindow *pictured = mixer;
    pictured->colorModel()->setChannels({169, 91, 156});
    const QImage client = pictured->grab().toImage();
    const QPoint origin(4, 27);
    for (const char *name : {"channelTrack0", "channelTrack1", "channelTrack2", "swatch", "codeLabel"}) {
        const QWidget *part = pictured->findChild<QWidget *>(QString::fromLatin1(name));
        const QRect r = QRect(part->mapTo(pictured, QPoint()), part->size()).intersected(pictured->rect());
        QVERIFY2(region(picture, r.translated(origin)) == region(client, r), name);
    }
    const QPoint swatch = part<QWidget>(pictured, "swatch")->mapTo(pictured, QPoint(4, 4)) + origin;
    QCOMPARE(picture.pixelColor(swatch), QColor(169, 91, 156));

    // Five cells filled, the rest white; a title bar above.
    int filled = 0;
    for (int i = 0; i < 16; ++i) {
        const auto *cell = part<QWidget>(pictured, qPrintable(QStringLiteral("cell%1").arg(i)));
        const QPoint centre = cell->mapTo(pictured, cell->rect().topLeft() + QPoint(4, 4)) + origin;
        filled += picture.pixelColor(centre) != QColor(Qt::white) ? 1 : 0;
    }
    QCOMPARE(filled, 5);
    QVERIFY(picture.pixelColor(20, 10) != picture.pixelColor(20, 40));
}

void TestHelpWindow::opensCentred()
{
    MixerWindow *mixer = loadedMixer();
    QRect outer;
    whenModal([&outer](HelpWindow *help) {
        outer = help->frameGeometry();
        help->reject();
    });
    mixer->openHelp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(outer.isValid());
    QVERIFY2(qAbs(outer.center().x() - screen.center().x()) <= 1, qPrintable(QString::number(outer.x())));
    QVERIFY2(qAbs(outer.center().y() - screen.center().y()) <= 1, qPrintable(QString::number(outer.y())));
}

void TestHelpWindow::animationRunsOnlyWhileOpen()
{
    MixerWindow *mixer = loadedMixer();
    QList<QPoint> places;
    QPointer<HelpWindow> made;
    bool idleBeforeOpening = false;
    bool closedIdle = false;
    mixer->setHelpFactory([&](MixerWindow *m) {
        auto *help = helpWindowFor(m);
        made = help;
        idleBeforeOpening = !glideTimer(help)->isActive();
        // Connected after the window's own handler, so it sees each tick's result.
        QObject::connect(glideTimer(help), &QTimer::timeout, help, [help, &places] {
            places << help->dropperPlace();
            QCOMPARE(part(help, "dropper")->pos(), places.last());
            if (places.size() % 3 == 0)
                help->reject();
        });
        QObject::connect(
            help, &QDialog::finished, help, [help, &closedIdle] { closedIdle = !glideTimer(help)->isActive(); });
        return help;
    });
    const QList<QPoint> firstThree {{183, 201}, {178, 211}, {173, 216}};
    for (int opening = 1; opening <= 2; ++opening) {
        idleBeforeOpening = closedIdle = false;
        whenModal([](HelpWindow *help) { QVERIFY(glideTimer(help)->isActive()); });
        mixer->openHelp();
        QVERIFY(idleBeforeOpening);
        QVERIFY(closedIdle);
        QVERIFY(made.isNull()); // destroyed with the closing
        QCOMPARE(places.mid((opening - 1) * 3), firstThree);
    }
}

void TestHelpWindow::everyWayOutStopsTheTimer_data()
{
    QTest::addColumn<QString>("way");
    // clang-format off
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
    QTest::newRow("mixer closes") << "mixer";
    // clang-format on
}

void TestHelpWindow::everyWayOutStopsTheTimer()
{
    QFETCH(QString, way);
    MixerWindow *mixer = loadedMixer();
    bool closedIdle = false;
    int result = -1;
    QPointer<HelpWindow> made;
    mixer->setHelpFactory([&](MixerWindow *m) {
        auto *help = helpWindowFor(m);
        made = help;
        QObject::connect(help, &QDialog::finished, help, [help, &closedIdle, &result](int r) {
            closedIdle = !glideTimer(help)->isActive();
            result = r;
        });
        return help;
    });
    whenModal([way, mixer](HelpWindow *help) {
        QVERIFY(glideTimer(help)->isActive());
        if (way == QLatin1String("esc"))
            QTest::keyClick(help, Qt::Key_Escape);
        else if (way == QLatin1String("close"))
            help->close();
        else
            mixer->close();
    });
    mixer->openHelp();
    QVERIFY(closedIdle);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(made.isNull());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
