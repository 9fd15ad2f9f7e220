// SPDX-License-Identifier: MIT
// A colour box as a control takes the mouse and tells of it; as a container it is only painted
// and the mouse goes on to what it lies in.
#include "widgets/colorbox.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace tintavo;

namespace {
// Counts the presses that reach it.
class Backdrop : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};
} // namespace

class TestColorBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mouseByRole_data();
    void mouseByRole();
    void paintedInItsColor_data();
    void paintedInItsColor();
};

void TestColorBox::mouseByRole_data()
{
    QTest::addColumn<ColorBox::Role>("role");
    QTest::addColumn<int>("pressesBehind");
    QTest::addColumn<int>("releasesTold");
    QTest::addColumn<int>("doubleClicksTold");
    QTest::newRow("a control keeps the press and tells of it") << ColorBox::Role::Control << 0 << 1 << 1;
    QTest::newRow("a container lets the press through") << ColorBox::Role::Container << 2 << 0 << 0;
}

void TestColorBox::mouseByRole()
{
    QFETCH(ColorBox::Role, role);
    Backdrop backdrop;
    backdrop.resize(100, 100);
    auto *box = new ColorBox(&backdrop, ColorBox::Border::None, role);
    box->setGeometry(10, 10, 50, 50);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    QSignalSpy released(box, &ColorBox::released);
    QSignalSpy doubleClicked(box, &ColorBox::doubleClicked);

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(5, 5));

    // The double-click's first press is a press of its own.
    QTEST(backdrop.presses, "pressesBehind");
    QTEST(int(released.count()), "releasesTold");
    QTEST(int(doubleClicked.count()), "doubleClicksTold");
}

void TestColorBox::paintedInItsColor_data()
{
    QTest::addColumn<ColorBox::Role>("role");
    QTest::addColumn<ColorBox::Border>("border");
    QTest::newRow("control") << ColorBox::Role::Control << ColorBox::Border::None;
    QTest::newRow("container") << ColorBox::Role::Container << ColorBox::Border::None;
    QTest::newRow("sunken container") << ColorBox::Role::Container << ColorBox::Border::Sunken;
}

void TestColorBox::paintedInItsColor()
{
    QFETCH(ColorBox::Role, role);
    QFETCH(ColorBox::Border, border);
    ColorBox box(nullptr, border, role);
    box.resize(40, 30);
    box.setColor(QColor(12, 200, 99));
    QCOMPARE(box.color(), QColor(12, 200, 99));
    const QImage picture = box.grab().toImage();
    QCOMPARE(picture.pixelColor(20, 15), QColor(12, 200, 99));
}

QTEST_MAIN(TestColorBox)
#include "tst_colorbox.moc"
