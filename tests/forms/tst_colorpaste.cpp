// SPDX-License-Identifier: MIT
// Ctrl+V and a dropped text set the mixer's colour from a colour text; a text that is no colour
// leaves it as it was, and the line under the code label says why or what was lost.
#include "app/windowwiring.h"
#include "chart/chartwindow.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "widgets/colorbox.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QToolTip>

using namespace tintavo;

class TestColorPaste : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void pasteSetsTheSwatch_data();
    void pasteSetsTheSwatch();
    void dropSetsTheSwatch();
    void pasteInTheChart();
    void codeEditedInPlace_data();
    void codeEditedInPlace();

private:
    MixerWindow *shownMixer();
    // A pixel near the swatch's corner, clear of the "copy" drawn over its middle: "#rrggbb".
    QString swatchPixel() const
    {
        const QImage image = m_f.swatch()->grab().toImage();
        return image.pixelColor(2, 2).name();
    }
    testing::WindowFixture m_f;
};

MixerWindow *TestColorPaste::shownMixer()
{
    return m_f.shownMixer("[Color]\nc=10841658\n");
}

void TestColorPaste::pasteSetsTheSwatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pixel");
    QTest::addColumn<QString>("line");
    // The mixer starts at #3a6ea5; the lines are the source texts, the English is tst_translations' care.
    // clang-format off
    QTest::newRow("html hex") << "#FF8000" << "#ff8000" << "";
    QTest::newRow("BASIC hex, blue first") << "&H0080FF&" << "#ff8000" << "";
    QTest::newRow("named colour") << "  RebeccaPurple\n" << "#663399" << "";
    QTest::newRow("decimal list") << "58,110,165" << "#3a6ea5" << "";
    QTest::newRow("hsl() with alpha") << "hsl(120deg 100% 25% / 0.5)" << "#008000" << "透明度を捨てました";
    QTest::newRow("oklch() outside sRGB") << "oklch(70% 0.4 150)" << "#00c248" << "sRGBの外の色をsRGBに収めました";
    QTest::newRow("garbage changes nothing") << "hello world" << "#3a6ea5" << "色のテキストではありません（色はそのまま）";
    QTest::newRow("unknown name changes nothing") << "blurple" << "#3a6ea5" << "その名前の色はありません（色はそのまま）";
    // clang-format on
}

void TestColorPaste::pasteSetsTheSwatch()
{
    QFETCH(QString, text);
    QFETCH(QString, pixel);
    QFETCH(QString, line);
    MixerWindow *mixer = shownMixer();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(mixer, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(swatchPixel(), pixel);
    QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), line);
}

void TestColorPaste::dropSetsTheSwatch()
{
    MixerWindow *mixer = shownMixer();
    QMimeData data;
    data.setText(QStringLiteral("rgb(255 128 0)"));
    const QPoint at = m_f.swatch()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(mixer, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(mixer, &drop);
    QCOMPARE(swatchPixel(), QStringLiteral("#ff8000"));
}

void TestColorPaste::pasteInTheChart()
{
    shownMixer();
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(m_f.mixer()));
    chart->show();
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart.get()));
    QGuiApplication::clipboard()->setText(QStringLiteral("oklch(62.8% 0.25768 29.23)"));
    // Wherever the chart's focus stands, a cell's selectable text too.
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused && chart->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(swatchPixel(), QStringLiteral("#ff0000"));
}

void TestColorPaste::codeEditedInPlace_data()
{
    QTest::addColumn<bool>("fromKeyboard"); // Enter on the focused label, or a double-click on it
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pixel");
    // clang-format off
    QTest::newRow("double-click, Enter applies") << false << int(Qt::Key_Return) << "#ff4500";
    QTest::newRow("double-click, Esc keeps the colour") << false << int(Qt::Key_Escape) << "#3a6ea5";
    QTest::newRow("Enter on the label, Enter applies") << true << int(Qt::Key_Enter) << "#ff4500";
    QTest::newRow("Enter on the label, Esc keeps the colour") << true << int(Qt::Key_Escape) << "#3a6ea5";
    // clang-format on
}

void TestColorPaste::codeEditedInPlace()
{
    QFETCH(bool, fromKeyboard);
    QFETCH(int, key);
    QFETCH(QString, pixel);
    MixerWindow *mixer = shownMixer();
    QWidget *before = QApplication::focusWidget();
    if (fromKeyboard) {
        // Reached with Tab from the arrow beside it.
        m_f.control(QStringLiteral("stepUp"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_f.code());
        before = m_f.code();
        QTest::keyClick(m_f.code(), Qt::Key_Return);
    } else {
        QTest::mouseDClick(m_f.code(), Qt::LeftButton);
    }
    auto *editor = mixer->findChild<QLineEdit *>(QStringLiteral("codeEditor"));
    QVERIFY(editor && editor->isVisible());
    // It starts from what a copy would put on the clipboard, all selected, so typing replaces it.
    QCOMPARE(editor->text(), QStringLiteral("#3A6EA5"));
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("orange"));
    QCOMPARE(editor->text(), QStringLiteral("orange"));
    QTest::keyClicks(editor, QStringLiteral("red"));
    QTest::keyClick(editor, Qt::Key(key));
    QVERIFY(!editor->isVisible());
    QCOMPARE(swatchPixel(), pixel);
    // The focus goes back where it was, not on to the next control.
    QCOMPARE(QApplication::focusWidget(), before);
}

QTEST_MAIN(TestColorPaste)
#include "tst_colorpaste.moc"
