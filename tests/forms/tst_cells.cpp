// SPDX-License-Identifier: MIT
// The sixteen custom cells: stored and adopted by clicks, and their round trip through the colour
// dialog.
#include "dialoganswer.h"
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "preview/previewwindow.h"
#include "tests/stoppedholder.h"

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

namespace {

// The dialog's custom colours as the user sees them: of its two wells of colour buttons, the one
// with two rows (the other holds the basic colours in six). Its cells have one fixed size each.
struct CustomWell
{
    QWidget *well = nullptr;
    QSize cell;

    explicit CustomWell(QColorDialog *dialog)
    {
        for (QWidget *child : dialog->findChildren<QWidget *>()) {
            if (child->inherits("QWellArray") && (!well || child->height() < well->height()))
                well = child;
        }
        if (well)
            cell = QSize(well->sizeHint().width() / 8, well->sizeHint().height() / 2);
    }
    QPoint centre(int row, int column) const
    {
        return QPoint(column * cell.width() + cell.width() / 2, row * cell.height() + cell.height() / 2);
    }
    // The painted colours, the upper row left to right, then the lower row.
    QList<QColor> shown() const
    {
        QList<QColor> colours;
        if (!well)
            return colours;
        const QImage image = well->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 8; ++column)
                colours << image.pixelColor(centre(row, column));
        }
        return colours;
    }
    // What a user does to keep a colour: clicks the custom cell, makes the colour and presses
    // "Add to Custom Colors", which fills the cell clicked last.
    void add(QColorDialog *dialog, int row, int column, const QColor &colour) const
    {
        if (!well)
            return;
        QTest::mouseClick(well, Qt::LeftButton, {}, centre(row, column));
        dialog->setCurrentColor(colour);
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Add to Custom Colors"))
                button->click();
        }
    }
};

// What the sixteen cells paint, in index order.
QList<QColor> paintedCells(const testing::WindowFixture &f)
{
    QList<QColor> colours;
    for (int i = 0; i < 16; ++i) {
        QWidget *cell = f.cell(i);
        colours << cell->grab().toImage().pixelColor(cell->width() / 2, cell->height() / 2);
    }
    return colours;
}

} // namespace

class TestCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void cells();
    void dialogOk();
    void dialogCancelStillWritesCells();
    void dialogShowsTheCellsInTheirRows();
    void dialogWithTheLockHeld();

private:
    testing::WindowFixture m_f;
};

void TestCells::cells()
{
    m_f.loadedMixer("[Color]\nc=10841658\n");
    // Right click keeps the swatch colour in the cell and under its two-digit key.
    QTest::mouseClick(m_f.cell(7), Qt::RightButton);
    QCOMPARE(m_f.packed(m_f.cell(7)), 10841658);
    QVERIFY(m_f.settingsText().contains(QStringLiteral("07=10841658")));
    QTest::mouseClick(m_f.cell(12), Qt::RightButton);
    QVERIFY(m_f.settingsText().contains(QStringLiteral("12=10841658")));
    // The middle button does nothing.
    QTest::mouseClick(m_f.cell(3), Qt::MiddleButton);
    QCOMPARE(m_f.packed(m_f.cell(3)), 16777215);
    QVERIFY(!m_f.settingsText().contains(QStringLiteral("03=")));
    // A cell never set is white.
    QTest::mouseClick(m_f.cell(3), Qt::LeftButton);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("255"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("255"));
    // Left click brings back exactly the whole-number channels of the right click.
    QTest::mouseClick(m_f.cell(7), Qt::LeftButton);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("58"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("110"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("165"));
    QCOMPARE(m_f.code()->text(), QStringLiteral("3A6EA5"));
}

void TestCells::dialogOk()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n00=255\n15=65280\n");
    DialogAnswer answer;
    answer.colour = QColor(10, 20, 30);
    QList<QColor> shown;
    answer.whileOpen = [&shown](QColorDialog *dialog) {
        const CustomWell well(dialog);
        shown = well.shown();
        well.add(dialog, 0, 1, QColor(0, 0, 255));
    };
    answerNextDialog(&answer);
    form->runColorDialog();
    QVERIFY(answer.seen);
    QCOMPARE(answer.seenStart, QColor(58, 110, 165));
    QCOMPARE(shown.value(0), QColor(255, 0, 0));
    QCOMPARE(shown.value(15), QColor(0, 255, 0));
    QCOMPARE(shown.value(5), QColor(Qt::white));
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("10"));
    QCOMPARE(m_f.value(1)->text(), QStringLiteral("20"));
    QCOMPARE(m_f.value(2)->text(), QStringLiteral("30"));
    QCOMPARE(m_f.packed(m_f.cell(1)), 255 * 65536);
    const QString text = m_f.settingsText();
    for (int i = 0; i < 16; ++i)
        QVERIFY2(text.contains(QStringLiteral("\n%1=").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("01=16711680")));
}

void TestCells::dialogCancelStillWritesCells()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    DialogAnswer answer;
    answer.accept = false;
    answer.colour = QColor(1, 2, 3);
    answer.whileOpen = [](QColorDialog *dialog) {
        const CustomWell well(dialog);
        well.add(dialog, 0, 4, QColor(1, 2, 3));
        well.add(dialog, 1, 1, QColor(0, 0, 0));
    };
    answerNextDialog(&answer);
    form->runColorDialog();
    QVERIFY(answer.seen);
    QCOMPARE(m_f.value(0)->text(), QStringLiteral("58"));
    QCOMPARE(m_f.packed(m_f.swatch()), 10841658);
    QCOMPARE(m_f.packed(m_f.cell(4)), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(m_f.packed(m_f.cell(9)), 0);
    const QString text = m_f.settingsText();
    QVERIFY(text.contains(QStringLiteral("04=197121")));
    QVERIFY(text.contains(QStringLiteral("09=0")));
    QVERIFY(text.contains(QStringLiteral("15=16777215")));
}

void TestCells::dialogWithTheLockHeld()
{
    MixerWindow *form = m_f.loadedMixer("[Color]\nc=10841658\n");
    const QString before = m_f.settingsText();
    testing::StoppedHolder holder(m_f.settingsPath() + QStringLiteral(".lock"));
    DialogAnswer answer;
    answer.accept = false;
    QElapsedTimer sinceAnswer;
    answer.whileOpen = [&sinceAnswer](QColorDialog *dialog) {
        const CustomWell well(dialog);
        well.add(dialog, 0, 4, QColor(1, 2, 3));
        sinceAnswer.start();
    };
    answerNextDialog(&answer);
    form->runColorDialog();
    QVERIFY(answer.seen);
    // The sixteen cells used to wait 3 s each for the lock, and were lost.
    QVERIFY2(sinceAnswer.elapsed() < 250, qPrintable(QStringLiteral("%1 ms").arg(sinceAnswer.elapsed())));
    QCOMPARE(m_f.packed(m_f.cell(4)), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(m_f.settingsText(), before);

    holder.resume();
    QTRY_VERIFY_WITH_TIMEOUT(m_f.settingsText().contains(QStringLiteral("04=197121")), 5000);
    const QString text = m_f.settingsText();
    for (int i = 0; i < 16; ++i)
        QVERIFY2(text.contains(QStringLiteral("\n%1=").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(text));
}

void TestCells::dialogShowsTheCellsInTheirRows()
{
    // Sixteen different colours, cells 0 to 7 reddish and 8 to 15 bluish.
    QByteArray settings("[Color]\nc=10841658\n");
    QList<QColor> cells;
    for (int i = 0; i < 16; ++i) {
        cells << (i < 8 ? QColor(100 + 20 * i, 10 * i, 0) : QColor(0, 10 * i, 100 + 10 * i));
        settings += QStringLiteral("%1=%2\n")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(cells[i].red() + 256 * cells[i].green() + 65536 * cells[i].blue())
                        .toLatin1();
    }
    MixerWindow *form = m_f.loadedMixer(settings);
    QCOMPARE(paintedCells(m_f), cells);

    // The user keeps a colour in the upper row's sixth cell and one in the lower row's third.
    const QColor upper(4, 5, 6);
    const QColor lower(7, 8, 9);
    QList<QColor> shownAtOpen;
    QList<QColor> shownAfterAdding;
    DialogAnswer answer;
    answer.accept = false;
    answer.whileOpen = [&](QColorDialog *dialog) {
        const CustomWell well(dialog);
        shownAtOpen = well.shown();
        well.add(dialog, 0, 5, upper);
        well.add(dialog, 1, 2, lower);
        shownAfterAdding = well.shown();
    };
    answerNextDialog(&answer);
    form->runColorDialog();
    QVERIFY(answer.seen);
    QCOMPARE(shownAtOpen, cells);

    QList<QColor> expected = cells;
    expected[5] = upper;
    expected[8 + 2] = lower;
    QCOMPARE(shownAfterAdding, expected);
    QCOMPARE(paintedCells(m_f), expected);
    const QString text = m_f.settingsText();
    QVERIFY2(text.contains(QStringLiteral("05=394500")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("10=591879")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("02=%1").arg(cells[2].red() + 256 * cells[2].green())), qPrintable(text));
}

QTEST_MAIN(TestCells)
#include "tst_cells.moc"
