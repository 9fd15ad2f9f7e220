// The mixer window on the offscreen platform: its layout, SetColor and the load handler.
#include "mixer/form1.h"
#include "platform/settingsstore.h"
#include "preview/form3.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace tintavo;
using platform::SettingsStore;

// Drives the mixer window against a settings file in a temporary directory and checks its layout,
// stacking, colour handling, start and close. The tests get their form from loadedForm, which
// writes the wanted settings, builds a store on them, builds the form on the store and runs
// Form_Load. The channel captions in Label3 are the input, and SetColor turns them into bar
// widths, swatch, code text and the colour of Form3. What was saved is checked by reading the file
// back from disk. Directory, store and form are shared members, made anew for each test or data
// row.
class TestForm1 : public QObject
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

private:
    Form1 *loadedForm(const QByteArray &settings = {});
    QString settingsText() const;

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Form1> m_form;
};

// Runs before each test and each data row, so no settings file carries over from one to the next.
// A failure here keeps the test itself from running.
void TestForm1::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void TestForm1::cleanup()
{
    // Reverse order of building: the form was built on the store, and the store on a path inside
    // the directory.
    m_form.reset();
    m_store.reset();
    m_home.reset();
}

// With empty settings no file is written, so the form meets a first start. The returned form stays
// owned by m_form and is valid until cleanup.
Form1 *TestForm1::loadedForm(const QByteArray &settings)
{
    const QString path = m_home->filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    if (!settings.isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(settings);
    }
    // The file has to be in place before the store is built on its path and Form_Load runs.
    m_store = std::make_unique<SettingsStore>(path);
    m_form = std::make_unique<Form1>(*m_store);
    m_form->Form_Load();
    return m_form.get();
}

// Gives an empty string when the file can't be opened, so a check that a key is absent needs
// another beside it that finds some text.
QString TestForm1::settingsText() const
{
    QFile f(m_store->filePath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TestForm1::geometry_data()
{
    // Pixels relative to each control's parent widget (inside the 2-pixel sunken borders).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    // Only the size of this row is compared; the -1, -1 is not checked.
    QTest::newRow("window client area") << "Form1" << QRect(-1, -1, 263, 118);
    QTest::newRow("notation list") << "Combo1" << QRect(124, 3, 115, 20);
    QTest::newRow("TOP box") << "Check1" << QRect(78, 6, 45, 13);
    QTest::newRow("chart button") << "Command1" << QRect(4, 2, 21, 21);
    QTest::newRow("preview button") << "Command2" << QRect(28, 2, 21, 21);
    QTest::newRow("dialog button") << "Command3" << QRect(52, 2, 21, 21);
    QTest::newRow("help button") << "Command6" << QRect(242, 2, 21, 21);
    // The three strips are 20 high and follow without a gap: 24, 44, 64, then the bottom strip at
    // 84, whose 34 pixels end at the window's height of 118.
    QTest::newRow("red strip") << "fRGB_0" << QRect(2, 24, 259, 20);
    QTest::newRow("green strip") << "fRGB_1" << QRect(2, 44, 259, 20);
    QTest::newRow("blue strip") << "fRGB_2" << QRect(2, 64, 259, 20);
    QTest::newRow("red value label") << "Label3_0" << QRect(2, 2, 255, 17);
    QTest::newRow("bottom strip") << "Picture2" << QRect(0, 84, 263, 34);
    QTest::newRow("swatch") << "Picture1" << QRect(204, 0, 61, 34);
    QTest::newRow("palette") << "Cmap" << QRect(1, 0, 202, 34);
    QTest::newRow("code label") << "Label1" << QRect(156, 0, 56, 15);
    QTest::newRow("peek") << "Label2" << QRect(156, 16, 47, 17);
    QTest::newRow("up arrow") << "Image1" << QRect(134, 16, 20, 13);
    QTest::newRow("down arrow") << "Image2" << QRect(132, 4, 20, 13);
    QTest::newRow("first cell") << "cel_0" << QRect(0, 0, 20, 17);
    // Cells are 20 wide at a pitch of 16 (7 * 16 = 112), so neighbours overlap by 4 pixels, and
    // the two rows by 1. That is why their stacking order matters.
    QTest::newRow("last cell of the upper row") << "cel_7" << QRect(112, 0, 20, 17);
    QTest::newRow("first cell of the lower row") << "cel_8" << QRect(0, 16, 20, 17);
    QTest::newRow("last cell") << "cel_15" << QRect(112, 16, 20, 17);
    QTest::newRow("dark pointer store, off the client area") << "p2" << QRect(332, 22, 32, 32);
}

void TestForm1::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    Form1 *form = loadedForm();
    if (name == u"Form1") {
        QCOMPARE(form->size(), rect.size());
        // Equal limits mean the window can't be resized.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        return;
    }
    auto *control = form->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->geometry(), rect);
}

void TestForm1::stacking()
{
    Form1 *form = loadedForm();
    // Qt keeps siblings in stacking order, the topmost last. Both widgets must share a parent: a
    // lower one from elsewhere has index -1 and would count as below.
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
    // The palette covers the cells and the peek label, so it has to start out hidden.
    QVERIFY(form->Cmap->isHidden());
}

void TestForm1::setColor_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("bars");
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QString>("code");
    const QStringList steel {"58", "110", "165"};
    // The swatch number holds red in the lowest byte: 58 + 110 * 256 + 165 * 65536 = 10841658.
    // Notation 0 writes red first, notation 1 blue first.
    QTest::newRow("steel blue, notation 0") << 0 << steel << QList<int> {58, 110, 165} << 10841658 << "3A6EA5";
    QTest::newRow("steel blue, notation 1") << 1 << steel << QList<int> {58, 110, 165} << 10841658 << "A56E3A";
    QTest::newRow("notation 2 shows its reminder") << 2 << steel << QList<int> {58, 110, 165} << 10841658 << "RGB( )";
    QTest::newRow("notation 4 shows its reminder") << 4 << steel << QList<int> {58, 110, 165} << 10841658 << "R,G,B";
    // 12.5 goes down to 12 and 13.5 up to 14, and the code shows the rounded values: 0C, 0E, 00.
    QTest::newRow("halves count to even")
        << 0 << QStringList {"12.5", "13.5", "0"} << QList<int> {12, 14, 0} << (12 + 14 * 256) << "0C0E00";
    QTest::newRow("full red") << 1 << QStringList {"255", "0", "0"} << QList<int> {255, 0, 0} << 255 << "0000FF";
}

void TestForm1::setColor()
{
    QFETCH(int, codeType);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, bars);
    QFETCH(int, swatch);
    QFETCH(QString, code);
    Form1 *form = loadedForm();
    form->CodeType = codeType;
    for (int i = 0; i < 3; ++i)
        form->Label3[i]->setText(captions[i]);
    form->SetColor();
    // A bar is as many pixels wide as its channel's rounded value, so 255 fills the width of the
    // value label.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(form->CBar[i]->width(), bars[i]);
    QCOMPARE(form->CBar[0]->height(), 16);
    QCOMPARE(form->Picture1->backColor(), swatch);
    // SetColor colours Form3 without showing it. The loaded check comes first because the next
    // lines use the form.
    QVERIFY(form->isForm3Loaded());
    QVERIFY(!form->form3()->isVisible());
    QCOMPARE(form->form3()->backColor(), swatch);
    QCOMPARE(form->Label1->text(), code);
}

void TestForm1::firstStart()
{
    Form1 *form = loadedForm();
    QVERIFY(form->isVisible());
    for (QLabel *label : form->Label3)
        QCOMPARE(label->text(), QStringLiteral("0"));
    QCOMPARE(form->Picture1->backColor(), 0);
    QCOMPARE(form->Label1->text(), QStringLiteral("000000"));
    QCOMPARE(form->Combo1->currentIndex(), 0);
    QCOMPARE(form->Combo1->count(), 5);
    // 16777215 is 0xFFFFFF, white, the colour of a cell with nothing stored.
    for (auto *cell : form->cel)
        QCOMPARE(cell->backColor(), 16777215);
    QVERIFY(!form->Check1->isChecked());
    QVERIFY(form->Menu_WinPos[0]->isChecked());
    QVERIFY(!form->Menu_WinPos[1]->isChecked());
    QVERIFY(form->isForm3Loaded());
    const QString text = settingsText();
    // The line break in the pattern requires Ctype to come directly after the section's heading.
    QVERIFY2(text.contains(QStringLiteral("[Exec]\nCtype=0\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("[Path]\nApp=")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("TOPMOST")));
}

void TestForm1::loadRestoresStoredState()
{
    // 1193046 is 18 * 65536 + 52 * 256 + 86, so red is 86, green 52 and blue 18. The cell keys are
    // two-digit indexes: 07 is pure red (255), 12 pure green (255 * 256).
    Form1 *form = loadedForm("[Color]\nc=1193046\n07=255\n12=65280\n[Exec]\nCtype=1\nTOPMOST=1\n");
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

void TestForm1::closeStoresColourAndPosition()
{
    Form1 *form = loadedForm();
    form->Label3[0]->setText(QStringLiteral("86"));
    form->Label3[1]->setText(QStringLiteral("52"));
    form->Label3[2]->setText(QStringLiteral("18"));
    form->SetColor();
    // The form object outlives its closing, as m_form still holds it, while Form3 is unloaded.
    form->close();
    QVERIFY(!form->isForm3Loaded());
    // Read while the store still exists, so closing itself must have brought the values to disk.
    const QString text = settingsText();
    // The same number that loadRestoresStoredState splits into 86, 52 and 18, so saving and
    // loading are held to one byte order.
    QVERIFY2(text.contains(QStringLiteral("c=1193046")), qPrintable(text));
    // Only the keys are looked for, so the test holds wherever the window was placed.
    QVERIFY(text.contains(QStringLiteral("nLeft=")));
    QVERIFY(text.contains(QStringLiteral("nTop=")));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
