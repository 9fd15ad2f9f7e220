// SPDX-License-Identifier: MIT
// The preview window on the offscreen platform, driven through the mixer's toggle.
#include "core/units.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/windowplacement.h"
#include "preview/layout.h"
#include "preview/previewwindow.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace tintavo;

class TestPreviewWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void tooltipsCarryContrast();
    void tooltipShowsWhileTheMixerIsActive();
    void samples_data();
    void samples();
    void window();
    void toggleKeepsSizeAndLabels();
    void showsLeftOfTheMixer();
    void framedOncePerShowing();
    void closeBoxThenShowStartsAfresh();
    void doubleClickTogglesAll();
    void backgroundFollowsTheColour();
    void resizeLaysOut_data();
    void resizeLaysOut();

private:
    PreviewWindow *shownPreview();

    testing::WindowFixture m_f;
};

// Shown by the mixer's toggle, from a mixer of its own where the test made none.
PreviewWindow *TestPreviewWindow::shownPreview()
{
    MixerWindow *mixer = m_f.mixer() ? m_f.mixer() : m_f.loadedMixer();
    mixer->togglePreview();
    return qobject_cast<PreviewWindow *>(mixer->preview());
}

namespace {

QLabel *sample(const PreviewWindow *preview, int index)
{
    auto *label = preview->findChild<QLabel *>(QStringLiteral("sample%1").arg(index));
    if (!label)
        qFatal("no sample%d", index);
    return label;
}

// Samples the window would show, whether or not the window itself is on screen now.
int shownLabels(const PreviewWindow *preview)
{
    int shown = 0;
    for (int i = 0; i < 18; ++i)
        shown += sample(preview, i)->isVisibleTo(preview) ? 1 : 0;
    return shown;
}

// What the mixer's preview button stands for: the preview made and on the screen.
bool previewShown(MixerWindow *mixer)
{
    return mixer->hasPreview() && mixer->preview()->isVisible();
}

// Sets the channel captions as a user's edit does; the mixer shows the colour.
void showChannels(MixerWindow *mixer, const QStringList &values)
{
    mixer->colorModel()->setCaptions({values.value(0), values.value(1), values.value(2)});
}

// Unloading by the close box goes through a deferred delete; let it happen.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void TestPreviewWindow::samples_data()
{
    // A few labels in pixels: the corners of the grid and the two that stand out of it.
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QPoint>("place");
    // clang-format off
    QTest::newRow("black, top left") << 0 << QColor(0, 0, 0) << QPoint(3, 12);
    QTest::newRow("white, bottom left") << 5 << QColor(255, 255, 255) << QPoint(3, 92);
    QTest::newRow("red is third in its column") << 6 << QColor(255, 0, 0) << QPoint(43, 44);
    QTest::newRow("blue heads the middle column") << 8 << QColor(0, 0, 255) << QPoint(43, 12);
    QTest::newRow("purple stands lower than the grid") << 15 << QColor(128, 0, 128) << QPoint(83, 80);
    QTest::newRow("olive stands to the right") << 17 << QColor(128, 128, 0) << QPoint(84, 92);
    // clang-format on
}

void TestPreviewWindow::samples()
{
    QFETCH(int, index);
    PreviewWindow preview;
    const QLabel *label = sample(&preview, index);
    QCOMPARE(label->objectName(), QStringLiteral("sample%1").arg(index));
    QCOMPARE(label->text(), QStringLiteral("Color"));
    QTEST(label->palette().color(QPalette::WindowText), "color");
    QTEST(label->pos(), "place");
    QCOMPARE(label->size(), label->sizeHint());
    QCOMPARE(label->font().family(), QStringLiteral("MS UI Gothic"));
    QCOMPARE(label->font().pointSizeF(), 9.75);
    QCOMPARE(label->toolTip().section(u'\n', 0, 0), QStringLiteral("ダブルクリックで表示・非表示切り替え"));
    QVERIFY(!label->autoFillBackground());
}

void TestPreviewWindow::window()
{
    PreviewWindow preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("ドラッグで広がります"));
    QCOMPARE(preview.size(), QSize(twips(1755), twips(1755)));
    const Qt::WindowFlags flags = preview.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(preview.maximumSize().width() > preview.width()); // sizable
    QVERIFY(preview.testAttribute(Qt::WA_DeleteOnClose));
}

void TestPreviewWindow::toggleKeepsSizeAndLabels()
{
    MixerWindow *mixer = m_f.loadedMixer();
    QVERIFY(!previewShown(mixer));
    PreviewWindow *preview = shownPreview();
    QVERIFY(previewShown(mixer));
    QVERIFY(preview->isVisible());

    preview->resize(240, 180);
    QTest::mouseDClick(sample(preview, 3), Qt::LeftButton);
    QCOMPARE(shownLabels(preview), 0);

    mixer->togglePreview();
    QVERIFY(!previewShown(mixer));
    QVERIFY(!preview->isVisible());
    QCOMPARE(mixer->preview(), preview); // hidden, not destroyed

    mixer->togglePreview();
    QVERIFY(previewShown(mixer));
    QCOMPARE(mixer->preview(), preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->size(), QSize(240, 180));
    QCOMPARE(shownLabels(preview), 0);
}

void TestPreviewWindow::showsLeftOfTheMixer()
{
    // The place itself (and a mixer at the left edge, which puts it off the screen) is worked out
    // in the unit test; here it is the frame the window manager gives the preview only once shown.
    MixerWindow *mixer = m_f.loadedMixer();
    for (int showing = 1; showing <= 2; ++showing) {
        PreviewWindow *preview = shownPreview();
        QTRY_COMPARE(preview->frameGeometry().right() + 1, mixer->frameGeometry().left());
        QCOMPARE(preview->frameGeometry().top(), mixer->frameGeometry().top());
        QCOMPARE(preview->size(), QSize(twips(1755), twips(1755)));
        QVERIFY(platform::isOnTop(preview));
        mixer->togglePreview();
    }
}

void TestPreviewWindow::framedOncePerShowing()
{
    PreviewWindow preview;
    QSignalSpy framed(&preview, &PreviewWindow::framed);
    preview.show();
    QTRY_COMPARE(framed.count(), 1);
    QVERIFY(preview.frameGeometry() != preview.geometry());
    preview.move(preview.pos() + QPoint(5, 5));
    preview.resize(200, 150);
    QCoreApplication::processEvents();
    QCOMPARE(framed.count(), 1);
    preview.hide();
    preview.show();
    QTRY_COMPARE(framed.count(), 2);
}

void TestPreviewWindow::closeBoxThenShowStartsAfresh()
{
    MixerWindow *mixer = m_f.loadedMixer();
    PreviewWindow *preview = shownPreview();
    // Shown, the labels stand at their first places until the size changes.
    const QPoint firstPlace(twips(1260), twips(1380));
    QCOMPARE(sample(preview, 17)->pos(), firstPlace);
    preview->resize(300, 200);
    QVERIFY(sample(preview, 17)->pos() != firstPlace);
    QTest::mouseDClick(preview, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(shownLabels(preview), 0);

    QPointer<PreviewWindow> closed = preview;
    QSignalSpy destroyed(preview, &QObject::destroyed);
    QVERIFY(preview->close());
    runDeferredDeletes();
    QCOMPARE(destroyed.count(), 1);
    QVERIFY(closed.isNull());
    QVERIFY(!mixer->hasPreview());
    QVERIFY(!previewShown(mixer));

    PreviewWindow *again = shownPreview();
    QVERIFY(previewShown(mixer));
    QVERIFY(again->isVisible());
    QCOMPARE(again->size(), QSize(twips(1755), twips(1755)));
    QCOMPARE(shownLabels(again), 18);
    QCOMPARE(sample(again, 17)->pos(), firstPlace);
}

void TestPreviewWindow::doubleClickTogglesAll()
{
    PreviewWindow *preview = shownPreview();
    QSignalSpy destroyed(preview, &QObject::destroyed);

    // A double-click on one label hides all eighteen, not only that one, and only once.
    QTest::mouseDClick(sample(preview, 11), Qt::LeftButton);
    QCOMPARE(shownLabels(preview), 0);

    // With all hidden, a double-click where a label stood lands on the window and shows them all.
    const QPoint where = sample(preview, 0)->geometry().center();
    QCOMPARE(preview->childAt(where), nullptr);
    QTest::mouseDClick(preview, Qt::LeftButton, {}, where);
    QCOMPARE(shownLabels(preview), 18);

    // A double-click on the bare window hides them again; the right button does nothing.
    QTest::mouseDClick(preview, Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(shownLabels(preview), 18);
    QTest::mouseDClick(preview, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(shownLabels(preview), 0);
    QCOMPARE(destroyed.count(), 0);
}

void TestPreviewWindow::backgroundFollowsTheColour()
{
    MixerWindow *mixer = m_f.loadedMixer();
    PreviewWindow *preview = shownPreview();
    showChannels(mixer, {"58", "110", "165"});
    QCOMPARE(packedFromColor(preview->color()), packedColor(58, 110, 165));
    // The bare window between the labels is painted in it.
    QTest::mouseDClick(preview, Qt::LeftButton, {}, QPoint(2, 2));
    const QImage shot = preview->grab().toImage();
    QCOMPARE(shot.pixelColor(shot.rect().center()), QColor(58, 110, 165));

    // Hidden, it keeps following, and shows the latest colour when it comes back.
    mixer->togglePreview();
    showChannels(mixer, {"200", "110", "165"});
    QCOMPARE(packedFromColor(preview->color()), packedColor(200, 110, 165));
    mixer->togglePreview();
    const QImage again = preview->grab().toImage();
    QCOMPARE(again.pixelColor(again.rect().center()), QColor(200, 110, 165));
}

void TestPreviewWindow::resizeLaysOut_data()
{
    // Client size in pixels; the layout works on the outer size, frame included.
    QTest::addColumn<QSize>("client");
    // clang-format off
    QTest::newRow("a little larger") << QSize(150, 160);
    QTest::newRow("3000 twips square outside") << QSize(200, 200);
    QTest::newRow("taller than 16 bits of twips hold") << QSize(300, 3000);
    // clang-format on
}

void TestPreviewWindow::resizeLaysOut()
{
    QFETCH(QSize, client);
    PreviewWindow *preview = shownPreview();
    const QSize frame = preview->frameGeometry().size() - preview->size();
    preview->resize(client);
    const QSize outer = (client + frame) * kTwipsPerPixel;
    const PreviewLayout expected = previewLayout(outer.width(), outer.height());
    QVERIFY(expected.fontSize > 9);
    int lastTop = -1;
    for (int i = 0; i < 18; ++i) {
        const QLabel *label = sample(preview, i);
        const QPoint place = expected.labelPlace(i);
        QCOMPARE(label->pos(), QPoint(twips(place.x()), twips(place.y())));
        QCOMPARE(label->font().pointSize(), expected.fontSize);
        QCOMPARE(label->size(), label->sizeHint());
        // Each column runs down the window: no place wraps round to the top.
        if (i % 6 != 0)
            QVERIFY2(label->y() > lastTop, qPrintable(QStringLiteral("label %1").arg(i)));
        lastTop = label->y();
    }
    QVERIFY(sample(preview, 5)->geometry().bottom() < client.height());
}

void TestPreviewWindow::tooltipsCarryContrast()
{
    PreviewWindow preview;
    preview.setColor(Qt::white);
    preview.show();
    QCOMPARE(sample(&preview, 0)->toolTip(), QStringLiteral("ダブルクリックで表示・非表示切り替え\n21.00:1 AAA"));
    QCOMPARE(sample(&preview, 5)->toolTip().section(u'\n', 1), QStringLiteral("1.00:1"));
    // The figures follow the colour.
    preview.setColor(Qt::black);
    QCOMPARE(sample(&preview, 0)->toolTip().section(u'\n', 1), QStringLiteral("1.00:1"));
    QCOMPARE(sample(&preview, 5)->toolTip().section(u'\n', 1), QStringLiteral("21.00:1 AAA"));
    // A colour taken while the window is hidden is in the tips once it shows again.
    preview.hide();
    preview.setColor(Qt::white);
    preview.show();
    QCOMPARE(sample(&preview, 0)->toolTip().section(u'\n', 1), QStringLiteral("21.00:1 AAA"));
    QCOMPARE(sample(&preview, 5)->toolTip().section(u'\n', 1), QStringLiteral("1.00:1"));
}

void TestPreviewWindow::tooltipShowsWhileTheMixerIsActive()
{
    // The preview never takes the focus, so the mixer stays the active window while the user
    // hovers the samples.
    MixerWindow *mixer = m_f.loadedMixer();
    mixer->show();
    PreviewWindow *preview = shownPreview();
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    mixer->activateWindow();
    QTRY_VERIFY(mixer->isActiveWindow());
    QVERIFY(!preview->isActiveWindow());
    QLabel *hovered = sample(preview, 8);
    QTest::mouseMove(hovered, hovered->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 3000);
    QCOMPARE(QToolTip::text(), hovered->toolTip());
    QToolTip::hideText();
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
