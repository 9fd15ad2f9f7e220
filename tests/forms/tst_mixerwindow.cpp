// The mixer window on the offscreen platform: its layout, SetColor and the load handler.
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "platform/screendc.h"
#include "platform/settingsstore.h"
#include "preview/previewwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tintavo;
using platform::SettingsStore;

// Drives the mixer window through its widgets and members and checks what it shows, what it writes
// to its settings file and what it puts on the clipboard. Each row gets its own temporary
// directory; loadedForm() writes the given settings there, builds the store and the window on them
// and restores the state, and settingsText() reads the file back from disk. Colour dialogs block
// their caller, so a timer armed beforehand answers them. Picks read a fake screen that the test
// sets and must take away again.
class TestMixerWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void geometry_data();
    void geometry();
    void stacking();
    void setColor_data();
    void setColor();
    void firstStart();
    void loadRestoresStoredState();
    void closeStoresColourAndPosition();
    void barDrag_data();
    void barDrag();
    void moveWithoutButtonChangesNothing();
    void stepArrows();
    void copy_data();
    void copy();
    void otherButtonsOpenTheDialogAndCopyNothing_data();
    void otherButtonsOpenTheDialogAndCopyNothing();
    void cells();
    void dialogOk();
    void dialogCancelStillWritesCells();
    void dialogShowsTheCellsInTheirRows();
    void closedMixerStaysClosed();
    void pick_data();
    void pick();
    void chordPickAdoptsAtEachRelease();
    void failedReadLeavesTheColour();

private:
    MixerWindow *loadedForm(const QByteArray &settings = {});
    QString settingsText() const;

    // Declared in the order they depend on each other: the directory holds the file, the store
    // works on the file, and the window is built on the store.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<MixerWindow> m_form;
};

void TestMixerWindow::init()
{
    // A new directory for each row means that a row which writes no settings really starts without
    // any.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestMixerWindow::cleanup()
{
    // The window goes first, since it was built on the store, then the store, and last the
    // directory, whose removal deletes the settings file.
    m_form.reset();
    m_store.reset();
    m_home.reset();
}

// Builds the window under test and returns a pointer that m_form owns, valid until cleanup().
// Empty settings leave the file unwritten, which is the first start. Call it once per row: a
// second call would replace the store while the earlier window still stands on it.
MixerWindow *TestMixerWindow::loadedForm(const QByteArray &settings)
{
    const QString path = m_home->filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    if (!settings.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(settings);
    }
    // The store is made after the file is written, so that it finds the settings there from the
    // beginning.
    m_store = std::make_unique<SettingsStore>(path);
    m_form = std::make_unique<MixerWindow>(*m_store);
    m_form->restoreFromSettings();
    return m_form.get();
}

// Reads the file itself and not the store, so a value counts only once it has reached the disk. A
// file that cannot be opened gives an empty string; a check that a key is absent therefore needs
// another beside it that finds a key.
QString TestMixerWindow::settingsText() const
{
    QFile f(m_store->filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TestMixerWindow::geometry_data()
{
    // Pixels relative to each control's parent widget (inside the 2-pixel sunken borders).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Of this row only the width and height are compared.
    QTest::newRow("window client area") << "MixerWindow" << QRect(-1, -1, 263, 118);
    QTest::newRow("notation list") << "notationList" << QRect(124, 3, 115, 20);
    QTest::newRow("TOP box") << "topBox" << QRect(78, 6, 45, 13);
    QTest::newRow("chart button") << "chartButton" << QRect(4, 2, 21, 21);
    QTest::newRow("preview button") << "previewButton" << QRect(28, 2, 21, 21);
    QTest::newRow("dialog button") << "dialogButton" << QRect(52, 2, 21, 21);
    QTest::newRow("help button") << "helpButton" << QRect(242, 2, 21, 21);
    QTest::newRow("red strip") << "channelTrack0" << QRect(2, 24, 259, 20);
    QTest::newRow("green strip") << "channelTrack1" << QRect(2, 44, 259, 20);
    QTest::newRow("blue strip") << "channelTrack2" << QRect(2, 64, 259, 20);
    QTest::newRow("red value label") << "channelValue0" << QRect(2, 2, 255, 17);
    QTest::newRow("bottom strip") << "bottomStrip" << QRect(0, 84, 263, 34);
    QTest::newRow("swatch") << "swatch" << QRect(204, 0, 61, 34);
    QTest::newRow("palette") << "hueStrip" << QRect(1, 0, 202, 34);
    QTest::newRow("code label") << "codeLabel" << QRect(156, 0, 56, 15);
    QTest::newRow("peek") << "peekLabel" << QRect(156, 16, 47, 17);
    QTest::newRow("up arrow") << "stepUp" << QRect(134, 16, 20, 13);
    QTest::newRow("down arrow") << "stepDown" << QRect(132, 4, 20, 13);
    QTest::newRow("first cell") << "cell0" << QRect(0, 0, 20, 17);
    QTest::newRow("last cell of the upper row") << "cell7" << QRect(112, 0, 20, 17);
    QTest::newRow("first cell of the lower row") << "cell8" << QRect(0, 16, 20, 17);
    QTest::newRow("last cell") << "cell15" << QRect(112, 16, 20, 17);
    QTest::newRow("dark pointer store, off the client area") << "dropperOverDark" << QRect(332, 22, 32, 32);
}

void TestMixerWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    MixerWindow *form = loadedForm();
    if (name == u"MixerWindow") {
        QCOMPARE(form->size(), rect.size());
        QCOMPARE(form->minimumSize(), form->maximumSize());
        return;
    }
    // Names are object names, searched through all levels of children, so the rows need not say
    // which strip holds a control.
    auto *control = form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
}

void TestMixerWindow::stacking()
{
    MixerWindow *form = loadedForm();
    // A parent's child list is also the painting order of its child widgets, so the one with the
    // higher index covers the other. The two must be siblings.
    const auto above = [](QWidget *upper, QWidget *lower) {
        const QObjectList &children = upper->parentWidget()->children();
        return children.indexOf(upper) > children.indexOf(lower);
    };
    // Each cell lies over its right-hand and lower neighbours; the swatch over the code label;
    // the palette over everything it covers.
    QVERIFY(above(form->cel[0], form->cel[8]));
    QVERIFY(above(form->cel[8], form->cel[1]));
    QVERIFY(above(form->cel[6], form->cel[7]));
    QVERIFY(above(form->cel[7], form->cel[15]));
    QVERIFY(above(form->Picture1, form->Label1));
    QVERIFY(above(form->Cmap, form->cel[0]));
    QVERIFY(above(form->Cmap, form->Label2));
    QVERIFY(above(form->Label3[0], form->CBar[0]));
    QVERIFY(above(form->Combo1, form->Picture2));
    // The palette is over the cells in the stacking order and would hide them, so it must start
    // hidden; a pick brings it up.
    QVERIFY(form->Cmap->isHidden());
}

void TestMixerWindow::setColor_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QString>("code");
    const QStringList steel {"58", "110", "165"};
    // 10841658 is 58 + 110 * 256 + 165 * 65536, red in the lowest byte. In hexadecimal the
    // channels are 3A, 6E and A5, which notation 1 writes in the opposite order.
    QTest::newRow("steel blue, notation 0") << 0 << steel << QList<int> {58, 110, 165} << 10841658 << "3A6EA5";
    QTest::newRow("steel blue, notation 1") << 1 << steel << QList<int> {58, 110, 165} << 10841658 << "A56E3A";
    QTest::newRow("notation 2 shows its reminder") << 2 << steel << QList<int> {58, 110, 165} << 10841658 << "RGB( )";
    QTest::newRow("notation 4 shows its reminder") << 4 << steel << QList<int> {58, 110, 165} << 10841658 << "R,G,B";
    // 12.5 becomes 12 and 13.5 becomes 14, the even neighbour in both cases, so the code reads
    // 0C0E00.
    QTest::newRow("halves count to even")
        << 0 << QStringList {"12.5", "13.5", "0"} << QList<int> {12, 14, 0} << (12 + 14 * 256) << "0C0E00";
    QTest::newRow("full red") << 1 << QStringList {"255", "0", "0"} << QList<int> {255, 0, 0} << 255 << "0000FF";
}

void TestMixerWindow::setColor()
{
    QFETCH(int, codeType);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, bars);
    QFETCH(int, swatch);
    QFETCH(QString, code);
    MixerWindow *form = loadedForm();
    form->CodeType = codeType;
    for (int i = 0; i < 3; ++i)
        form->Label3[i]->setText(captions[i]);
    // Setting the label texts alone changes nothing else; showColor() reads them and brings the
    // bars, swatch, preview and code into line.
    form->showColor();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form->CBar[i]->width(), bars[i]);
    QCOMPARE(form->CBar[0]->height(), 16);
    QCOMPARE(form->Picture1->backColor(), swatch);
    // Preview loaded and preview visible are separate states: it takes the colour while it stays
    // hidden.
    QVERIFY(form->isPreviewLoaded());
    QVERIFY(!form->preview()->isVisible());
    QCOMPARE(form->preview()->backColor(), swatch);
    QCOMPARE(form->Label1->text(), code);
}

void TestMixerWindow::firstStart()
{
    MixerWindow *form = loadedForm();
    QVERIFY(form->isVisible());
    for (QLabel *label : form->Label3)
        QCOMPARE(label->text(), QStringLiteral("0"));
    QCOMPARE(form->Picture1->backColor(), 0);
    QCOMPARE(form->Label1->text(), QStringLiteral("000000"));
    QCOMPARE(form->Combo1->currentIndex(), 0);
    QCOMPARE(form->Combo1->count(), 5);
    // 16777215 is 255 in all three channels, the white of a cell that has no stored colour.
    for (auto *cell : form->cel)
        QCOMPARE(cell->backColor(), 16777215);
    QVERIFY(!form->Check1->isChecked());
    QVERIFY(form->Menu_WinPos[0]->isChecked());
    QVERIFY(!form->Menu_WinPos[1]->isChecked());
    QVERIFY(form->isPreviewLoaded());
    const QString text = settingsText();
    // Restoring also writes: the notation and the path are in the file after a first start, with
    // no action by the user. The line breaks in the text pin Ctype as the first key of its group.
    QVERIFY2(text.contains(QStringLiteral("[Exec]\nCtype=0\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Path]\nApp=")), qPrintable(text));
    // The box being unchecked by default is not written as a setting. The two checks above show
    // that the file was readable, so the absence counts.
    QVERIFY(!text.contains(QStringLiteral("TOPMOST")));
}

void TestMixerWindow::loadRestoresStoredState()
{
    // 1193046 is 86 + 52 * 256 + 18 * 65536, so the channels come back as 86, 52 and 18. Only
    // cells 7 and 12 have keys; the others must stay white.
    MixerWindow *form = loadedForm("[Color]\nc=1193046\n07=255\n12=65280\n[Exec]\nCtype=1\nTOPMOST=1\n");
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("86"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("52"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("18"));
    QCOMPARE(form->CodeType, 1);
    QCOMPARE(form->Combo1->currentIndex(), 1);
    QCOMPARE(form->Label1->text(), QStringLiteral("123456")); // blue first: 18, 52, 86
    QCOMPARE(form->cel[7]->backColor(), 255);
    QCOMPARE(form->cel[12]->backColor(), 65280);
    QCOMPARE(form->cel[0]->backColor(), 16777215);
    QVERIFY(form->Check1->isChecked());
    QVERIFY(settingsText().contains(QStringLiteral("TOPMOST=1")));
}

void TestMixerWindow::closeStoresColourAndPosition()
{
    MixerWindow *form = loadedForm();
    form->Label3[0]->setText(QStringLiteral("86"));
    form->Label3[1]->setText(QStringLiteral("52"));
    form->Label3[2]->setText(QStringLiteral("18"));
    form->showColor();
    form->close();
    // Closing the mixer must take the preview with it, or a hidden window would be left behind.
    QVERIFY(!form->isPreviewLoaded());
    const QString text = settingsText();
    // The same number that the load test reads, here made from the channels 86, 52 and 18, so that
    // storing and loading agree on the byte order.
    QVERIFY2(text.contains(QStringLiteral("c=1193046")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("nLeft=")));
    QVERIFY(text.contains(QStringLiteral("nTop=")));
}

void TestMixerWindow::barDrag_data()
{
    // Press, one move and the release, as offsets from the bar label's left edge.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QString>("afterPress");
    QTest::addColumn<QString>("afterMove");
    QTest::addColumn<QString>("afterRelease");
    QTest::newRow("a click sets the value under the pointer") << 0 << 58 << 58 << 58 << "58"
                                                              << "58"
                                                              << "58";
    QTest::newRow("a drag follows the pointer") << 1 << 10 << 200 << 120 << "10"
                                                << "200"
                                                << "120";
    // Offsets beyond the bar are held to the channel's range: 300 and 2000 both give 255, and in
    // the next row -5 and -900 both give 0.
    QTest::newRow("released far right of the bar") << 2 << 100 << 300 << 2000 << "100"
                                                   << "255"
                                                   << "255";
    QTest::newRow("released far left of the bar") << 0 << 100 << -5 << -900 << "100"
                                                  << "0"
                                                  << "0";
}

void TestMixerWindow::barDrag()
{
    QFETCH(int, channel);
    QFETCH(int, pressAt);
    QFETCH(int, moveTo);
    QFETCH(int, releaseAt);
    QFETCH(QString, afterPress);
    QFETCH(QString, afterMove);
    QFETCH(QString, afterRelease);
    MixerWindow *form = loadedForm();
    QLabel *bar = form->Label3[channel];
    const int y = bar->height() / 2;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(pressAt, y));
    // BarDrag is 1 from press to release; the press already sets the value, before any move.
    QCOMPARE(form->BarDrag, 1);
    QCOMPARE(bar->text(), afterPress);
    QTest::mouseMove(bar, QPoint(moveTo, y));
    QCOMPARE(bar->text(), afterMove);
    // A bar is as many pixels wide as its channel's value, so 200 means a width of 200 and 0 an
    // empty bar.
    QCOMPARE(form->CBar[channel]->width(), afterMove.toInt());
    // The release sets the value once more from its own position. In the second row the move
    // leaves 200 and the release at 120 must win.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(releaseAt, y));
    QCOMPARE(form->BarDrag, 0);
    QCOMPARE(bar->text(), afterRelease);
    QCOMPARE(form->CBar[channel]->width(), afterRelease.toInt());
    // The other channels are untouched.
    QCOMPARE(form->Label3[(channel + 1) % 3]->text(), QStringLiteral("0"));
}

void TestMixerWindow::moveWithoutButtonChangesNothing()
{
    MixerWindow *form = loadedForm();
    QLabel *bar = form->Label3[1];
    // Built by hand so that it surely carries no button; the label must take a value from a move
    // only during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 5), bar->mapToGlobal(QPointF(90, 5)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QCOMPARE(bar->text(), QStringLiteral("0"));
    QCOMPARE(form->BarDrag, 0);
}

void TestMixerWindow::stepArrows()
{
    MixerWindow *form = loadedForm();
    const QStringList start {"250", "10", "128"};
    // The texts are set without showColor(), so the swatch still holds black. The expected results
    // therefore show that the arrows count from the labels.
    for (int i = 0; i < 3; ++i)
        form->Label3[i]->setText(start[i]);
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    // One step is 16: 10 becomes 26 and 128 becomes 144, while 250 + 16 = 266 stops at 255.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("255"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("26"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("144"));
    QCOMPARE(form->Picture1->backColor(), 255 + 26 * 256 + 144 * 65536);
    QTest::mouseClick(form->Image2, Qt::LeftButton);
    // From the top the step down lands on 240 and not on 239, although 26 and 144 lose a full 16.
    // Plain subtraction would fail here.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("240"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("10"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("128"));
    // Only the left button clicks an arrow.
    QTest::mouseClick(form->Image2, Qt::RightButton);
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("240"));
}

namespace {

// Answers the next modal colour dialog: runs whileOpen on it, sets its colour, then OK or cancel.
// Fails the test instead of hanging when no dialog appears.
struct DialogAnswer
{
    bool accept = true;
    // Left invalid, as it is by default, it keeps the dialog's own colour.
    QColor colour;
    // Runs before the answer's colour is set, so whatever it does to the dialog's current colour
    // is overruled when a colour is given.
    std::function<void(QColorDialog *)> whileOpen;
    // The colour the dialog opened with, taken before whileOpen can change it.
    QColor seenStart;
    // Stays false when no dialog came, so tests check it before trusting the other results.
    bool seen = false;
};

// Call this before the action that opens the dialog: that action does not return until the dialog
// is closed, and only the timer runs inside the dialog's loop. The answer is used through its
// pointer, so it must live until the dialog is done.
void answerNextDialog(DialogAnswer *answer)
{
    auto *poll = new QTimer;
    auto *started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, started, answer] {
        // Another kind of modal window counts as no dialog, and the polling goes on every 20 ms
        // until 5 seconds have passed.
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (started->elapsed() > 5000) {
                poll->deleteLater();
                delete started;
                QFAIL("no colour dialog appeared");
            }
            return;
        }
        answer->seen = true;
        answer->seenStart = dialog->currentColor();
        if (answer->whileOpen)
            answer->whileOpen(dialog);
        if (answer->colour.isValid())
            dialog->setCurrentColor(answer->colour);
        answer->accept ? dialog->accept() : dialog->reject();
        poll->deleteLater();
        delete started;
    });
    poll->start(20);
}

// The dialog's custom colours as the user sees them: of its two wells of colour buttons, the one
// with two rows (the other holds the basic colours in six). Its cells have one fixed size each.
struct CustomWell
{
    QWidget *well = nullptr;
    QSize cell;

    explicit CustomWell(QColorDialog *dialog)
    {
        for (QWidget *child : dialog->findChildren<QWidget *>()) {
            // Qt keeps this widget's class private, so it can be recognised only by its class
            // name. The lower of the two wells is the one with two rows.
            if (child->inherits("QWellArray") && (!well || child->height() < well->height()))
                well = child;
        }
        // Without a well the pointer stays null: shown() then gives an empty list, which fails the
        // comparisons, and add() does nothing.
        if (well)
            cell = QSize(well->sizeHint().width() / 8, well->sizeHint().height() / 2);
    }
    // The middle of a cell keeps clear of its border. With cells of 28 by 24, row 1 and column 1
    // give x = 28 + 14 = 42 and y = 24 + 12 = 36.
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
        // The click comes first because it selects the cell to fill and also loads that cell's old
        // colour; setting the new colour before it would lose it.
        QTest::mouseClick(well, Qt::LeftButton, {}, centre(row, column));
        dialog->setCurrentColor(colour);
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            // The ampersand marks the button's shortcut key and is removed before comparing. The
            // text is the untranslated English one.
            if (button->text().remove(QLatin1Char('&')) == QLatin1String("Add to Custom Colors"))
                button->click();
        }
    }
};

// What the sixteen cells paint, in index order.
QList<QColor> paintedCells(MixerWindow *form)
{
    QList<QColor> colours;
    // Takes the colour from the painted middle of each cell, so a cell that holds a new value but
    // was not repainted is caught.
    for (platform::PictureBox *cell : form->cel)
        colours << cell->grab().toImage().pixelColor(cell->width() / 2, cell->height() / 2);
    return colours;
}

} // namespace

void TestMixerWindow::copy_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("text");
    QTest::newRow("swatch, #RRGGBB") << 0 << "swatch"
                                     << "#3A6EA5";
    QTest::newRow("copy label, &HBBGGRR&") << 1 << "copyLabel"
                                           << "&HA56E3A&";
    QTest::newRow("swatch, RGB()") << 2 << "swatch"
                                   << "RGB(58,110,165)";
    QTest::newRow("copy label, decimals") << 3 << "copyLabel"
                                          << "58, 110, 165";
    QTest::newRow("swatch, hex list") << 4 << "swatch"
                                      << "0x3A, 0x6E, 0xA5";
}

void TestMixerWindow::copy()
{
    QFETCH(int, notation);
    QFETCH(QString, clicked);
    QFETCH(QString, text);
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    form->Combo1->setCurrentIndex(notation);
    // Changing the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it itself.
    Q_EMIT form->Combo1->activated(notation);
    QVERIFY(settingsText().contains(QStringLiteral("Ctype=%1").arg(notation)));
    // Foreign text goes in first, so that the expected text can only come from the click and not
    // from an earlier row.
    QGuiApplication::clipboard()->setText(QStringLiteral("another program's text"));
    QTest::mouseClick(form->findChild<QWidget *>(clicked), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    // A later change of colour does not change what was copied.
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestMixerWindow::otherButtonsOpenTheDialogAndCopyNothing_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right on the swatch") << "swatch" << Qt::RightButton;
    QTest::newRow("middle on the swatch") << "swatch" << Qt::MiddleButton;
    QTest::newRow("right on copy") << "copyLabel" << Qt::RightButton;
}

void TestMixerWindow::otherButtonsOpenTheDialogAndCopyNothing()
{
    QFETCH(QString, clicked);
    QFETCH(Qt::MouseButton, button);
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    DialogAnswer answer;
    answer.accept = false;
    // Armed before the click, because the click does not return until the dialog is answered.
    answerNextDialog(&answer);
    QTest::mouseClick(form->findChild<QWidget *>(clicked), button, {}, QPoint(3, 3));
    QVERIFY(answer.seen);
    // The dialog opens on the swatch's colour, with the channels in the right order: 58, 110, 165.
    QCOMPARE(answer.seenStart, QColor(58, 110, 165));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestMixerWindow::cells()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    // Right click keeps the swatch colour in the cell and under its two-digit key.
    QTest::mouseClick(form->cel[7], Qt::RightButton);
    // The cell takes the packed number as it stands, and the same number goes to the file at once,
    // without waiting for the window to close.
    QCOMPARE(form->cel[7]->backColor(), 10841658);
    QVERIFY(settingsText().contains(QStringLiteral("07=10841658")));
    QTest::mouseClick(form->cel[12], Qt::RightButton);
    QVERIFY(settingsText().contains(QStringLiteral("12=10841658")));
    // The middle button does nothing.
    QTest::mouseClick(form->cel[3], Qt::MiddleButton);
    QCOMPARE(form->cel[3]->backColor(), 16777215);
    QVERIFY(!settingsText().contains(QStringLiteral("03=")));
    // A cell never set is white.
    QTest::mouseClick(form->cel[3], Qt::LeftButton);
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("255"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("255"));
    // Left click brings back exactly the whole-number channels of the right click.
    QTest::mouseClick(form->cel[7], Qt::LeftButton);
    // The left click on the white cell has replaced the colour in between, so these values can
    // come only from cell 7.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("58"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("110"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("165"));
    QCOMPARE(form->Label1->text(), QStringLiteral("3A6EA5"));
}

void TestMixerWindow::dialogOk()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n00=255\n15=65280\n");
    DialogAnswer answer;
    answer.colour = QColor(10, 20, 30);
    QList<QColor> shown;
    // Reads the well before adding to it, so that shown holds what the dialog was opened with. Row
    // 0, column 1 is cell 1.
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
    // The blue used to fill the cell was the dialog's current colour for a while; the accepted
    // colour is the one set afterwards.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("10"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("20"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("30"));
    QCOMPARE(form->cel[1]->backColor(), 255 * 65536);
    const QString text = settingsText();
    // After the dialog all sixteen keys are written, not just the changed one. The leading line
    // break makes the key start its line, and the padding turns 5 into 05.
    for (int i = 0; i < 16; ++i)
        QVERIFY2(text.contains(QStringLiteral("\n%1=").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("01=16711680")));
}

void TestMixerWindow::dialogCancelStillWritesCells()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    DialogAnswer answer;
    answer.accept = false;
    answer.colour = QColor(1, 2, 3);
    answer.whileOpen = [](QColorDialog *dialog) {
        const CustomWell well(dialog);
        // Row 0, column 4 is cell 4 and row 1, column 1 is cell 8 + 1 = 9.
        well.add(dialog, 0, 4, QColor(1, 2, 3));
        well.add(dialog, 1, 1, QColor(0, 0, 0));
    };
    answerNextDialog(&answer);
    form->runColorDialog();
    QVERIFY(answer.seen);
    // Cancel drops the chosen colour but keeps the custom cells, so the two have to be handled
    // apart.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("58"));
    QCOMPARE(form->Picture1->backColor(), 10841658);
    QCOMPARE(form->cel[4]->backColor(), 1 + 2 * 256 + 3 * 65536);
    QCOMPARE(form->cel[9]->backColor(), 0);
    const QString text = settingsText();
    // 1 + 2 * 256 + 3 * 65536 = 197121. Cell 15 was never touched and is still written, as white.
    QVERIFY(text.contains(QStringLiteral("04=197121")));
    QVERIFY(text.contains(QStringLiteral("09=0")));
    QVERIFY(text.contains(QStringLiteral("15=16777215")));
}

void TestMixerWindow::dialogShowsTheCellsInTheirRows()
{
    // Sixteen different colours, cells 0 to 7 reddish and 8 to 15 bluish.
    QByteArray settings("[Color]\nc=10841658\n");
    QList<QColor> cells;
    for (int i = 0; i < 16; ++i) {
        // All channels stay within 255: the upper row's red ends at 240 and the lower row's blue
        // at 250. As no two colours are alike, two exchanged cells cannot go unnoticed.
        cells << (i < 8 ? QColor(100 + 20 * i, 10 * i, 0) : QColor(0, 10 * i, 100 + 10 * i));
        settings += QStringLiteral("%1=%2\n")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(cells[i].red() + 256 * cells[i].green() + 65536 * cells[i].blue())
                        .toLatin1();
    }
    MixerWindow *form = loadedForm(settings);
    QCOMPARE(paintedCells(form), cells);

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
    // Cell n must stand in row n / 8 and column n % 8, so cell 10 is the third of the lower row. A
    // numbering that runs down the columns would fail here.
    QCOMPARE(shownAtOpen, cells);

    QList<QColor> expected = cells;
    expected[5] = upper;
    expected[8 + 2] = lower;
    QCOMPARE(shownAfterAdding, expected);
    // The additions must come back to the same places in the window, even though the dialog is
    // cancelled.
    QCOMPARE(paintedCells(form), expected);
    const QString text = settingsText();
    // 4 + 5 * 256 + 6 * 65536 = 394500, and for the lower cell 7 + 8 * 256 + 9 * 65536 = 591879.
    QVERIFY2(text.contains(QStringLiteral("05=394500")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("10=591879")), qPrintable(text));
    // The upper row has no blue, so red and green make the whole number: 140 + 256 * 20 = 5260.
    QVERIFY2(text.contains(QStringLiteral("02=%1").arg(cells[2].red() + 256 * cells[2].green())), qPrintable(text));
}

void TestMixerWindow::closedMixerStaysClosed()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    QVERIFY(form->isVisible());
    QVERIFY(form->Menu_WinPos[0]->isChecked()); // on top: the help window's return puts it on top again
    // A shutdown while the help window is open closes the mixer from inside the help window's loop.
    form->setHelpFactory([](MixerWindow *mixer) -> QDialog * { return new QDialog(mixer); });
    bool helpWasOpen = false;
    // The delay lets openHelp() enter the dialog's loop first. The flag records that a modal
    // window was up, without which the test would show nothing about closing from inside that
    // loop.
    QTimer::singleShot(50, form, [form, &helpWasOpen] {
        helpWasOpen = QApplication::activeModalWidget() != nullptr;
        form->close();
    });
    form->openHelp();
    QVERIFY(helpWasOpen);
    QVERIFY(!form->isVisible());
    // A close from inside the nested loop still stores the colour.
    QVERIFY(settingsText().contains(QStringLiteral("c=10841658")));

    // Nor does a later copy's hand-over, which may come in while the program ends.
    form->activateFromHandOver();
    QVERIFY(!form->isVisible());
}

void TestMixerWindow::pick_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
    QTest::newRow("middle button") << Qt::MiddleButton;
}

void TestMixerWindow::pick()
{
    QFETCH(Qt::MouseButton, button);
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    // A screen whose left half is (169,91,156) and right half black.
    QPoint pointer(10, 10);
    // The pointer is held by reference, so assigning to the variable moves the pointer the window
    // sees. An empty result would stand for a pixel that cannot be read.
    platform::setFakeScreen([&pointer] { return pointer; },
        [](QPoint p) -> std::optional<int> { return p.x() < 500 ? packedColor(169, 91, 156) : 0; });
    QTest::mousePress(form->Label2, button, {}, QPoint(5, 5));
    QVERIFY(form->PeekOn);
    QVERIFY(form->Cmap->isVisible());
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("169"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("91"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("156"));
    // The press alone already updates labels, bars, swatch and preview.
    QCOMPARE(form->CBar[0]->width(), 169);
    QCOMPARE(form->CBar[2]->width(), 156);
    QCOMPARE(form->Picture1->backColor(), packedColor(169, 91, 156));
    QCOMPARE(form->preview()->backColor(), packedColor(169, 91, 156));
    QCOMPARE(form->Label1->text(), QStringLiteral("3A6EA5")); // the code waits for the release
    // The sample follows the system pointer, not the event's position.
    pointer = QPoint(900, 10);
    QTest::mouseMove(form->Label2, QPoint(6, 6));
    // 900 lies in the black half, although the event itself moved by one pixel only.
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("0"));
    QCOMPARE(form->Label1->text(), QStringLiteral("3A6EA5"));
    QCOMPARE(form->Label2->cursor().pixmap().toImage(), form->p2->pixmap().toImage());
    pointer = QPoint(20, 600);
    // The event's position is far off on purpose; the sample comes from the fake pointer at x 20,
    // in the coloured half.
    QTest::mouseRelease(form->Label2, button, {}, QPoint(-400, 300));
    platform::setFakeScreen({}, {});
    QVERIFY(!form->PeekOn);
    QVERIFY(!form->Cmap->isVisible());
    QCOMPARE(form->Label2->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("169"));
    // The release adopts the sample and only now writes the code: 169, 91 and 156 are A9, 5B and
    // 9C.
    QCOMPARE(form->Label1->text(), QStringLiteral("A95B9C"));
}

void TestMixerWindow::chordPickAdoptsAtEachRelease()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    // Left of x 500 the screen is (169,91,156), right of it (255,128,0).
    QPoint pointer(10, 10);
    platform::setFakeScreen([&pointer] { return pointer; },
        [](QPoint p) -> std::optional<int> {
            return p.x() < 500 ? packedColor(169, 91, 156) : packedColor(255, 128, 0);
        });
    // Reads the painted swatch and not its stored value, so a missing repaint between the two
    // releases shows.
    const auto swatchPixel
        = [form] { return form->Picture1->grab().toImage().pixelColor(8, form->Picture1->height() / 2); };
    QTest::mousePress(form->Label2, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mousePress(form->Label2, Qt::RightButton, {}, QPoint(5, 5));
    // The first release ends the pick and adopts the colour although the right button is still
    // down.
    QTest::mouseRelease(form->Label2, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!form->PeekOn);
    QVERIFY(!form->Cmap->isVisible());
    QCOMPARE(form->Label1->text(), QStringLiteral("A95B9C"));
    // Between the releases no pick is in progress: a move samples nothing.
    pointer = QPoint(900, 10);
    QTest::mouseMove(form->Label2, QPoint(6, 6));
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("169"));
    QCOMPARE(swatchPixel(), QColor(169, 91, 156));
    // The right button's release samples and adopts again, where the pointer is then.
    QTest::mouseRelease(form->Label2, Qt::RightButton, {}, QPoint(6, 6));
    // The fake screen is set for the whole program and its functions refer to a local variable, so
    // it is taken away before the test returns.
    platform::setFakeScreen({}, {});
    QVERIFY(!form->PeekOn);
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("255"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("128"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("0"));
    // 255, 128 and 0 are FF, 80 and 00: the second release has replaced the code adopted at the
    // first one.
    QCOMPARE(form->Label1->text(), QStringLiteral("FF8000"));
    QCOMPARE(swatchPixel(), QColor(255, 128, 0));
    QCOMPARE(form->Label2->cursor().shape(), Qt::ArrowCursor);
}

void TestMixerWindow::failedReadLeavesTheColour()
{
    MixerWindow *form = loadedForm("[Color]\nc=10841658\n");
    // The reader gives an empty value for every point, which means that no colour could be read;
    // black would be the value 0 instead.
    platform::setFakeScreen([] { return QPoint(1, 1); }, [](QPoint) { return std::optional<int>(); });
    QTest::mousePress(form->Label2, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(form->Label2, Qt::LeftButton, {}, QPoint(5, 5));
    platform::setFakeScreen({}, {});
    QCOMPARE(form->Label3[0]->text(), QStringLiteral("58"));
    QCOMPARE(form->Label3[1]->text(), QStringLiteral("110"));
    QCOMPARE(form->Label3[2]->text(), QStringLiteral("165"));
    QCOMPARE(form->Label1->text(), QStringLiteral("3A6EA5"));
    // A pick without a single sample must still end at the release.
    QVERIFY(!form->PeekOn);
}

// Makes the program's main function with a QApplication. The moc file is included below because
// the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestMixerWindow)
#include "tst_mixerwindow.moc"
