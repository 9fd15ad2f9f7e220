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
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace tintavo;

namespace {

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
    static const QList<QAccessible::Role> kRoles {QAccessible::Button, QAccessible::PushButton, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::Cell, QAccessible::ComboBox, QAccessible::Slider};
    if (iface->state().focusable || kRoles.contains(iface->role()))
        return true;
    if (QAccessibleActionInterface *actions = iface->actionInterface()) {
        const QStringList names = actions->actionNames();
        return names.contains(QAccessibleActionInterface::pressAction())
            || names.contains(QAccessibleActionInterface::toggleAction());
    }
    return false;
}

void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int &actionableCount)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child)
            continue;
        if (actionable(child)) {
            ++actionableCount;
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << describe(child);
        }
        collectUnnamed(child, unnamed, actionableCount);
    }
}

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = accessibleOf(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup();
    void everyActionableControlIsNamed_data();
    void everyActionableControlIsNamed();
    void namesSayTheState();

private:
    testing::WindowFixture m_f;
};

void TestAccessibility::cleanup()
{
    m_f.tearDown();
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
    QTest::newRow("chart, named colours") << "chart" << 145;
    QTest::newRow("chart, web-safe colours") << "web-safe" << 221;
    QTest::newRow("preview") << "preview" << 0;
    QTest::newRow("help") << "help" << 1;
    // clang-format on
}

void TestAccessibility::everyActionableControlIsNamed()
{
    QFETCH(QString, window);
    QFETCH(int, atLeast);
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n");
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
    QVERIFY2(count >= atLeast, qPrintable(QString::number(count)));
}

void TestAccessibility::namesSayTheState()
{
    QVERIFY(installTranslations(QStringLiteral("en")));
    MixerWindow *mixer = m_f.loadedMixer("[Color]\nc=10841658\n02=255\n");
    mixer->show();
    QCOMPARE(nameOf(m_f.barFocus(0)), QStringLiteral("Red 58"));
    QCOMPARE(nameOf(m_f.barFocus(2)), QStringLiteral("Blue 165"));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #3A6EA5: click to copy"));
    QCOMPARE(nameOf(m_f.cell(2)), QStringLiteral("Custom colour 3, #FF0000"));
    QVERIFY(!accessibleOf(m_f.barFocus(0))->text(QAccessible::Description).isEmpty());

    // A bar key changes the bar's and the swatch's names.
    m_f.barFocus(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.barFocus(0), Qt::Key_End);
    QCOMPARE(nameOf(m_f.barFocus(0)), QStringLiteral("Red 255"));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #FF6EA5: click to copy"));
    // Storing into a cell changes the cell's name; the reader's press adopts as a click does.
    m_f.cell(5)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(m_f.cell(5), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(nameOf(m_f.cell(5)), QStringLiteral("Custom colour 6, #FF6EA5"));
    accessibleOf(m_f.cell(2))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_f.values(), (QStringList {"255", "0", "0"}));
    QCOMPARE(nameOf(m_f.swatch()), QStringLiteral("Current colour #FF0000: click to copy"));
    QCOMPARE(nameOf(m_f.control(QStringLiteral("chartButton"))), QStringLiteral("Show HTML and web colours"));

    // A chart cell is its name and code, and follows the order it shows.
    const std::unique_ptr<ChartWindow> chart(chartWindowFor(mixer));
    auto *first = chart->findChild<ChartCell *>(QStringLiteral("namedCell0"));
    QCOMPARE(nameOf(first), QStringLiteral("aliceblue, #F0F8FF"));
    chart->findChild<QPushButton *>(QStringLiteral("sortButton1"))->click();
    QCOMPARE(nameOf(first), QStringLiteral("white, #FFFFFF"));
    QCOMPARE(nameOf(chart->findChild<ChartCell *>(QStringLiteral("webSafeCell1"))), QStringLiteral("#000033"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
