// SPDX-License-Identifier: MIT
// What a screen reader finds in every window: a name on every control a user can act on, and
// names that say the state as it changes.
#include "app/translations.h"
#include "app/windowwiring.h"
#include "chart/chartcell.h"
#include "chart/chartwindow.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/mixerwindow.h"
#include "preview/previewwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTranslator>

#include <algorithm>

using namespace tintavo;

namespace {

// Labels a control for a failure message by class and object name. An interface may stand for
// something that is no QObject, so a null object gets a fixed text instead.
QString describe(QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return object ? QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName()
                  : QStringLiteral("(no object)");
}

// A control a user can act on: one that takes the focus, has a press or toggle action, or is a
// button, a cell, a check box or a list.
bool actionable(QAccessibleInterface *iface)
{
    // Roles that count even when the element does not take the focus. Static text and pictures are
    // not among them, so a preview sample or a help part counts through its focusable state. The
    // list is built once, as the walk asks this for each element.
    static const QList<QAccessible::Role> kRoles {QAccessible::Button, QAccessible::PushButton, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::Cell, QAccessible::ComboBox, QAccessible::Slider};
    if (iface->state().focusable || kRoles.contains(iface->role()))
        return true;
    // An element without actions has no action interface, so the pointer is tested before use.
    if (QAccessibleActionInterface *actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        return names.contains(QAccessibleActionInterface::pressAction())
            || names.contains(QAccessibleActionInterface::toggleAction());
    }
    return false;
}

// Walks the tree below iface depth first. The list and the count run on through the recursion, so
// the caller starts them empty and at zero. The element passed in is not judged itself, only what
// lies under it.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int &actionableCount)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        // An interface may return null for a child it cannot give; the rest of its siblings are
        // still walked.
        if (!child)
            continue;
        if (actionable(child)) {
            ++actionableCount;
            // Trimmed, so that a name made of blanks counts as no name.
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << describe(child);
        }
        // Goes on below actionable elements too: a control inside another one needs a name of its
        // own.
        collectUnnamed(child, unnamed, actionableCount);
    }
}

// Qt keeps the interface and owns it, so callers must not delete it. It is good for as long as the
// object lives, which lets a test hold a pointer to it across several changes.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// An object without an interface gives an empty name, so a comparison fails with a message instead
// of crashing on null.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = accessibleOf(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The events a screen reader would be sent, kept while a test listens.
struct ToldEvent
{
    // Used to compare addresses and not dereferenced, so an entry may outlive the object it names.
    QObject *object;
    QAccessible::Event type;
    // Filled for ValueChanged events; invalid for the others.
    QVariant value;
};
// A global, because the update handler is a plain function pointer and has no way to carry a test
// object along.
QList<ToldEvent> g_told;

// Copies what the tests ask about, since the event belongs to its sender and is not to be kept
// after the call. The value is read through a cast that holds only for ValueChanged, hence the
// check of the type before it.
void keepEvent(QAccessibleEvent *event)
{
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    g_told.append({event->object(), event->type(), value});
}

// The values told for one object, in the order they came and with repeats kept, so that a test can
// tell one announcement from two.
QList<QVariant> valuesTold(QObject *object)
{
    QList<QVariant> values;
    for (const ToldEvent &event : std::as_const(g_told)) {
        if (event.object == object && event.type == QAccessible::ValueChanged)
            values << event.value;
    }
    return values;
}

// Says that at least one name change was told since g_told was last cleared, not how many or what
// the name became; a test reads the new name with nameOf().
bool nameChangeTold(QObject *object)
{
    return std::any_of(g_told.cbegin(), g_told.cend(),
        [object](const ToldEvent &e) { return e.object == object && e.type == QAccessible::NameChanged; });
}

} // namespace

// Each test, and each row of its data, runs between init() and cleanup(), so it gets a fresh home,
// settings file and mixer. Windows other than the mixer belong to the test function and are gone
// before cleanup() takes the mixer down.
class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup();
    void everyActionableControlIsNamed_data();
    void everyActionableControlIsNamed();
    void namesSayTheState();
    void rolesAReaderFollows_data();
    void rolesAReaderFollows();
    void barsAreSliders();
    void barsSayTheirModelsChannels_data();
    void barsSayTheirModelsChannels();
    void changesAreTold();
    void chartCellsLieInATable();
    void previewSamplesSayTheirContrast_data();
    void previewSamplesSayTheirContrast();
    void helpPartsAreInReachOfTab();

private:
    testing::WindowFixture m_f;
};

void TestAccessibility::cleanup()
{
    // The handler goes first, so that events sent while the mixer is being destroyed are not added
    // to g_told.
    QAccessible::installUpdateHandler(nullptr);
    g_told.clear();
    m_f.tearDown();
    // Translators a test installed are found as children of the application. They must not reach
    // the next test: rows that expect Japanese names install none and would otherwise read English
    // ones. findChildren() returns a list of its own, so deleting while looping over it is fine.
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestAccessibility::everyActionableControlIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("atLeast"); // actionable controls found, so that an empty walk fails
    // clang-format off
    QTest::newRow("mixer") << "mixer" << 30;
    // 140 named cells, three sort buttons, the grid switch and the close button: 145.
    QTest::newRow("chart, named colours") << "chart" << 145;
    // The same five buttons with 216 web-safe cells: 221.
    QTest::newRow("chart, web-safe colours") << "web-safe" << 221;
    // With a minimum of 0 the count cannot fail here; the row still checks the names of whatever
    // is found.
    QTest::newRow("preview") << "preview" << 0;
    QTest::newRow("help") << "help" << 1;
    // clang-format on
}

void TestAccessibility::everyActionableControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(int, atLeast);
    // The number packs blue in the high byte and red in the low one: 10841658 is 0xA56E3A, so red
    // 0x3A, green 0x6E and blue 0xA5, shown as #3A6EA5.
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    // Owns the second window, if the row asks for one. The mixer stays with the fixture, so walked
    // is a plain pointer to either.
    std::unique_ptr<QWidget> other;
    QWidget *walked = mixer;
    if (window == u"chart" || window == u"web-safe") {
        other.reset(chartWindowFor(mixer));
        if (window == u"web-safe")
            other->findChild<QPushButton *>(QStringLiteral("gridSwitch"))->click();
        walked = other.get();
    } else if (window == u"preview") {
        other = std::make_unique<PreviewWindow>();
        walked = other.get();
    } else if (window == u"help") {
        other.reset(helpWindowFor(mixer));
        walked = other.get();
    }
    walked->show();
    QAccessibleInterface *root = accessibleOf(walked);
    QVERIFY(root);
    QStringList unnamed;
    int count = 0;
    collectUnnamed(root, unnamed, count);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // Without a lower bound, a tree that shows no children would pass with an empty list of
    // unnamed controls.
    QVERIFY2(count >= atLeast, qPrintable(QString::number(count)));
}

void TestAccessibility::namesSayTheState()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    // Key 02 fills the cell with index 2. 255 sets the low byte alone, which is red, so its name
    // below ends in #FF0000; the name counts cells from 1 and so says 3.
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n02=255\n");
    mixer->show();
    // 58 is 0x3A, the red byte of the stored colour.
    QCOMPARE(nameOf(m_f.barFocus(0)), QStringLiteral("Red 58"));
    QCOMPARE(nameOf(m_f.barFocus(2)), QStringLiteral("Blue 165"));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #3A6EA5: click to copy"));
    QCOMPARE(nameOf(m_f.cell(2)), QStringLiteral("Custom colour 3, #FF0000"));
    QVERIFY(!accessibleOf(m_f.barFocus(0))->text(QAccessible::Description).isEmpty());
    // The code label says it can be edited, and a reader's press opens the line as Enter does.
    QCOMPARE(nameOf(m_f.code()), QStringLiteral("Colour code 3A6EA5: Enter to edit"));
    accessibleOf(m_f.code())->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    auto *editor = mixer->findChild<QWidget *>(QStringLiteral("codeEditor"));
    QVERIFY(editor && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Escape);

    // A bar key changes the bar's and the swatch's names.
    m_f.barFocus(0)->setFocus(Qt::TabFocusReason);
    // End takes red from 58 to 255 and leaves green and blue, so #3A6EA5 becomes #FF6EA5.
    QTest::keyClick(m_f.barFocus(0), Qt::Key_End);
    QCOMPARE(nameOf(m_f.barFocus(0)), QStringLiteral("Red 255"));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #FF6EA5: click to copy"));
    // Storing into a cell changes the cell's name; the reader's press adopts as a click does.
    m_f.cell(5)->setFocus(Qt::TabFocusReason);
    // Shift+Enter stores the current colour in the cell, where the press action further down takes
    // the cell's colour into the mixer.
    QTest::keyClick(m_f.cell(5), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(nameOf(m_f.cell(5)), QStringLiteral("Custom colour 6, #FF6EA5"));
    accessibleOf(m_f.cell(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_f.values(), (QStringList {"255", "0", "0"}));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #FF0000: click to copy"));
    QCOMPARE(nameOf(m_f.control(QStringLiteral("chartButton"))), QStringLiteral("Show HTML and web colours"));

    // A chart cell is its name and code, and follows the order it shows.
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    // Cell names go by position, not by colour: after the sort the same object shows another
    // colour, and its accessible name has to change with it. The chart is not shown here, so the
    // names must be right in a hidden window too.
    auto *first = chart->findChild<ChartCell *>(QStringLiteral("namedCell0"));
    QCOMPARE(nameOf(first), QStringLiteral("aliceblue, #F0F8FF"));
    chart->findChild<QPushButton *>(QStringLiteral("sortButton1"))->click();
    QCOMPARE(nameOf(first), QStringLiteral("white, #FFFFFF"));
    QCOMPARE(nameOf(chart->findChild<ChartCell *>(QStringLiteral("webSafeCell1"))), QStringLiteral("#000033"));
}

void TestAccessibility::rolesAReaderFollows_data()
{
    // Each row names a window, an object in it or the window itself, and what a reader should see
    // there. Roles travel as int and are compared as int.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("focusable");
    // A frame is a window's role: one inside a window makes a reader drop all that lies in it.
    // clang-format off
    QTest::newRow("mixer window") << "mixer" << "MixerWindow" << int(QAccessible::Window) << false;
    QTest::newRow("mixer's bottom strip") << "mixer" << "bottomStrip" << int(QAccessible::Grouping) << false;
    QTest::newRow("mixer's bar track") << "mixer" << "channelTrack0" << int(QAccessible::Grouping) << false;
    QTest::newRow("red bar") << "mixer" << "channelFocus0" << int(QAccessible::Slider) << true;
    QTest::newRow("custom cell") << "mixer" << "cell0" << int(QAccessible::Button) << true;
    QTest::newRow("swatch") << "mixer" << "swatch" << int(QAccessible::Button) << true;
    QTest::newRow("code label") << "mixer" << "codeLabel" << int(QAccessible::Button) << true;
    QTest::newRow("chart window") << "chart" << "ChartWindow" << int(QAccessible::Window) << false;
    QTest::newRow("chart's viewport") << "chart" << "viewport" << int(QAccessible::Grouping) << false;
    QTest::newRow("named colour grid") << "chart" << "namedGrid" << int(QAccessible::Table) << false;
    QTest::newRow("named colour cell") << "chart" << "namedCell0" << int(QAccessible::Cell) << true;
    QTest::newRow("preview window") << "preview" << "PreviewWindow" << int(QAccessible::Window) << false;
    QTest::newRow("preview sample") << "preview" << "sample17" << int(QAccessible::StaticText) << true;
    QTest::newRow("help window") << "help" << "HelpWindow" << int(QAccessible::Dialog) << false;
    QTest::newRow("help's part") << "help" << "swatchTip" << int(QAccessible::Graphic) << true;
    QTest::newRow("help's palette") << "help" << "palettePicture" << int(QAccessible::Graphic) << true;
    // clang-format on
}

void TestAccessibility::rolesAReaderFollows()
{
    QFETCH(QString, window);
    QFETCH(QString, object);
    QFETCH(int, role);
    QFETCH(bool, focusable);
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    std::unique_ptr<QWidget> other;
    QWidget *top = mixer;
    if (window == u"chart")
        other.reset(chartWindowFor(mixer));
    else if (window == u"preview")
        other = std::make_unique<PreviewWindow>();
    else if (window == u"help")
        other.reset(helpWindowFor(mixer));
    // Empty for the mixer's rows, which keep top at the mixer.
    if (other)
        top = other.get();
    top->show();
    top->activateWindow();
    // The active state checked at the end holds only once the window system has made the window
    // active, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(top));
    // findChild() looks at descendants only, so a row that names the window itself is matched by
    // its own object name first.
    QObject *found = top->objectName() == object ? top : top->findChild<QObject *>(object);
    QVERIFY2(found, qPrintable(object));
    QAccessibleInterface *iface = accessibleOf(found);
    QCOMPARE(int(iface->role()), role);
    // The state's flags are bit-fields; the cast gives QCOMPARE two plain bools.
    QCOMPARE(bool(iface->state().focusable), focusable);
    QVERIFY(!iface->state().invisible && !iface->state().offscreen);
    // Asked of windows with the Window role. The help window has the Dialog role and is not held
    // to it.
    if (found == top && role == QAccessible::Window)
        QVERIFY(iface->state().active);
}

void TestAccessibility::barsAreSliders()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    mixer->show();
    QWidget *red = m_f.barFocus(0);
    // Held across the changes below, so currentValue() has to read the bar afresh at each call.
    QAccessibleValueInterface *value = accessibleOf(red)->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 255);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    QCOMPARE(value->currentValue().toInt(), 58);
    QCOMPARE(accessibleOf(m_f.barFocus(2))->valueInterface()->currentValue().toInt(), 165);

    // The reader sets a value as a key does, kept within the bar's range.
    value->setCurrentValue(300);
    // 300 is cut to 255, and the other two channels keep their values.
    QCOMPARE(m_f.values(), (QStringList {"255", "110", "165"}));
    QCOMPARE(value->currentValue().toInt(), 255);
    value->setCurrentValue(-4);
    // -4 is cut to 0 at the other end.
    QCOMPARE(m_f.values(), (QStringList {"0", "110", "165"}));
    QCOMPARE(nameOf(red), QStringLiteral("Red 0"));
}

// clang-format off
void TestAccessibility::barsSayTheirModelsChannels_data()
{
    // The name carries one decimal while the slider's value is a whole number, so each row gives
    // both. All rows start from red 58, green 110, blue 165, and model is the number cast to
    // ColorModel in the test.
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // Blue is the largest channel and the spread is 165 - 58 = 107, so the hue is 240 + 60 * (58 -
    // 110) / 107 = 210.8, and 211 as a whole number.
    QTest::newRow("HSV hue") << "en" << 1 << 0 << "Hue 210.8 degrees" << 360 << 211;
    // 165 / 255 is 64.7 percent, rounded to 65.
    QTest::newRow("HSV value") << "en" << 1 << 2 << "Value 64.7 percent" << 100 << 65;
    // Half of 58 + 165 is 111.5, and 111.5 / 255 is 43.7 percent, rounded to 44.
    QTest::newRow("HSL lightness") << "en" << 2 << 2 << "Lightness 43.7 percent" << 100 << 44;
    // Chroma is a small fraction, so the slider counts thousandths: 0.104 is 104, on a bar that
    // ends at 370, or 0.370.
    QTest::newRow("OKLCH chroma, in thousandths") << "en" << 3 << 1 << "Chroma 0.104" << 370 << 104;
    QTest::newRow("OKLCH hue") << "en" << 3 << 2 << "Hue 251.5 degrees" << 360 << 252;
    QTest::newRow("Japanese hue") << "ja" << 1 << 0 << "色相 210.8度" << 360 << 211;
    QTest::newRow("Japanese OKLCH lightness") << "ja" << 3 << 0 << "明るさ 52.8パーセント" << 100 << 53;
}
// clang-format on

void TestAccessibility::barsSayTheirModelsChannels()
{
    QFETCH(QString, language);
    QFETCH(int, model);
    QFETCH(int, bar);
    QFETCH(QString, name);
    QFETCH(int, maximum);
    QFETCH(int, value);
    if (language == u"en")
        QVERIFY(installTranslations(language));
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    mixer->show();
    // Chosen after the start, as the user does, so that the faces follow the choice.
    mixer->chooseModel(ColorModel(model));
    QWidget *focus = m_f.barFocus(bar);
    QCOMPARE(nameOf(focus), name);
    QAccessibleValueInterface *slider = accessibleOf(focus)->valueInterface();
    QCOMPARE(slider->maximumValue().toInt(), maximum);
    QCOMPARE(slider->currentValue().toInt(), value);
    // The reader's set moves the bar to the end of its range, as End does.
    slider->setCurrentValue(maximum + 5);
    // A hue bar stops at 360 when 365 is asked for; it does not wrap round to 0 or 5.
    QCOMPARE(slider->currentValue().toInt(), maximum);
    // No row starts at its maximum, so the move to the end must show in the name.
    QVERIFY(nameOf(focus) != name);
}

void TestAccessibility::changesAreTold()
{
    // Qt tells nothing while no reader listens, as on the offscreen platform; the scenario
    // e2e_screen_reader_tree runs this again on the X server with the accessibility bus.
    if (QGuiApplication::platformName() == u"offscreen")
        QSKIP("no screen reader listens here: run by e2e_screen_reader_tree with one");
    // The bridge starts to listen once the accessibility bus has answered it.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 5000);
    QVERIFY(installTranslations(QStringLiteral("en")));
    // From here until cleanup() each event goes to keepEvent(), those of loading and showing the
    // mixer too; that is why the list is cleared before the first check.
    QAccessible::installUpdateHandler(keepEvent);
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    mixer->show();
    QWidget *red = m_f.barFocus(0);

    // A key tells the new value once; a key that leaves it tells nothing more.
    g_told.clear();
    red->setFocus(Qt::TabFocusReason);
    QTest::keyClick(red, Qt::Key_End);
    QTest::keyClick(red, Qt::Key_End);
    // One entry for two presses: taking the focus tells no value, and the second End finds the bar
    // at 255 already.
    QCOMPARE(valuesTold(red), QList<QVariant> {255});
    QVERIFY(nameChangeTold(red));
    QVERIFY(nameChangeTold(m_f.swatch()));
    // Red's change must not be told for the green bar, whose value stayed the same.
    QVERIFY(valuesTold(m_f.barFocus(1)).isEmpty());
    accessibleOf(red)->valueInterface()->setCurrentValue(0);
    // The list was not cleared in between, so the 255 from the key still stands before the 0 set
    // by the reader.
    QCOMPARE(valuesTold(red), (QList<QVariant> {255, 0}));

    // A cell store tells the cell's new name.
    QVERIFY(!nameChangeTold(m_f.cell(5)));
    m_f.cell(5)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.cell(5), Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(nameChangeTold(m_f.cell(5)));

    // A shown preview sample's contrast follows the colour (a hidden one's waits for its show).
    PreviewWindow preview;
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // Black first and the list cleared after it, so that the step to white is a real change and
    // the event checked below can come from that step alone.
    preview.setColor(Qt::black);
    g_told.clear();
    preview.setColor(Qt::white);
    auto *black = preview.findChild<QLabel *>(QStringLiteral("sample0"));
    QVERIFY(nameChangeTold(black));
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21.
    QCOMPARE(nameOf(black), QStringLiteral("black text, 21.00:1, AAA"));
}

void TestAccessibility::chartCellsLieInATable()
{
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    chart->show();
    QAccessibleTableInterface *named
        = accessibleOf(chart->findChild<QWidget *>(QStringLiteral("namedGrid")))->tableInterface();
    QVERIFY(named);
    // 35 rows of 4 make the 140 named cells.
    QCOMPARE(named->rowCount(), 35);
    QCOMPARE(named->columnCount(), 4);
    // Cells run row by row: 34 * 4 + 3 = 139, the last one.
    QAccessibleInterface *last = named->cellAt(34, 3);
    QVERIFY(last);
    QCOMPARE(last->object()->objectName(), QStringLiteral("namedCell139"));
    // One row past the end gives null, not a cell of some other row.
    QVERIFY(!named->cellAt(35, 0));
    QAccessibleTableCellInterface *sixth
        = accessibleOf(chart->findChild<QWidget *>(QStringLiteral("namedCell5")))->tableCellInterface();
    QVERIFY(sixth);
    // The way back from cell to place: 5 / 4 is row 1, with 1 left over for the column.
    QCOMPARE(sixth->rowIndex(), 1);
    QCOMPARE(sixth->columnIndex(), 1);
    QCOMPARE(sixth->table()->object()->objectName(), QStringLiteral("namedGrid"));
    QAccessibleTableInterface *webSafe
        = accessibleOf(chart->findChild<QWidget *>(QStringLiteral("webSafeGrid")))->tableInterface();
    // 36 rows of 6 make the 216 web-safe cells.
    QCOMPARE(webSafe->rowCount(), 36);
    QCOMPARE(webSafe->columnCount(), 6);

    // A cell scrolled out of the viewport is not showing; scrolled into it, it is.
    QAccessibleInterface *first = named->cellAt(0, 0);
    QVERIFY(!first->state().offscreen);
    // Checked before the scroll as well as after it, so that a state stuck at one value cannot
    // pass.
    QVERIFY(last->state().offscreen);
    auto *scrollBar = chart->findChild<QScrollBar *>(QStringLiteral("scrollBar"));
    scrollBar->setValue(scrollBar->maximum());
    QVERIFY(first->state().offscreen);
    QVERIFY(!last->state().offscreen);
}

void TestAccessibility::previewSamplesSayTheirContrast_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("sample");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("black on white") << "en" << QColor(Qt::white) << 0 << "black text, 21.00:1, AAA";
    // Equal colours give 1.05 / 1.05 = 1, and the name then ends after the ratio, with no level.
    QTest::newRow("white on white reaches no level") << "en" << QColor(Qt::white) << 5 << "white text, 1.00:1";
    // 5.31 lies between 4.5, where AA begins for normal text, and 7, where AAA does.
    QTest::newRow("white on the mixer's blue, AA") << "en" << QColor(0x3A, 0x6E, 0xA5) << 5 << "white text, 5.31:1, AA";
    QTest::newRow("navy on light grey") << "en" << QColor(224, 224, 224) << 14 << "navy text, 12.13:1, AAA";
    QTest::newRow("Japanese") << "" << QColor(Qt::white) << 0 << "黒の文字, 21.00:1, AAA";
    // clang-format on
}

void TestAccessibility::previewSamplesSayTheirContrast()
{
    QFETCH(QString, language);
    QFETCH(QColor, background);
    QFETCH(int, sample);
    QFETCH(QString, name);
    // An empty language installs nothing, and the name is then expected in Japanese.
    if (!language.isEmpty())
        QVERIFY(installTranslations(language));
    // Not shown in this test: the name has to follow setColor() in a hidden window too.
    PreviewWindow preview;
    preview.setColor(background);
    auto *label = preview.findChild<QLabel *>(QStringLiteral("sample%1").arg(sample));
    QCOMPARE(nameOf(label), name);
    // A reader's user reaches a sample with Tab, so the focus policy must include it although the
    // sample is only text.
    QVERIFY(label->focusPolicy() & Qt::TabFocus);
}

void TestAccessibility::helpPartsAreInReachOfTab()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
    const std::unique_ptr<HelpWindow> help(helpWindowFor(mixer));
    help->show();
    QStringList visited;
    // With no focus widget yet, the walk starts from the window itself.
    QWidget *start = help->focusWidget() ? help->focusWidget() : help.get();
    // The focus chain is a ring, so the walk ends when it is back at start.
    for (QWidget *w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        // The close button lies below the client area, for Esc; its text is its name.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(help.get()) || qobject_cast<QPushButton *>(w))
            continue;
        QAccessibleInterface *iface = accessibleOf(w);
        const QString description = iface->text(QAccessible::Description);
        QVERIFY2(!description.isEmpty(), qPrintable(w->objectName()));
        // The description must be the same text the mouse user gets as a tooltip, so the two
        // cannot drift apart.
        QCOMPARE(description, w->toolTip());
        visited << iface->text(QAccessible::Name);
    }
    // Every part the picture explains and the palette, each by its own name.
    QVERIFY2(visited.size() >= 13, qPrintable(visited.join(u'|')));
    QVERIFY(visited.contains(QStringLiteral("Current colour")));
    QVERIFY(visited.contains(QStringLiteral("Colour palette")));
    // A set drops duplicates, so equal sizes mean that no two parts share a name.
    QCOMPARE(QSet<QString>(visited.cbegin(), visited.cend()).size(), visited.size());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
