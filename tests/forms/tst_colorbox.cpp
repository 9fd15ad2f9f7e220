// SPDX-License-Identifier: MIT
// A colour box as a control takes the mouse and tells of it; as a container it is only painted
// and the mouse goes on to what it lies in.
#include "widgets/colorbox.h"

#include <QMouseEvent>
#include <QPainter>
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
    void borderAsTheFrameDrawsIt();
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

namespace {

// A sunken frame over a fill, drawn as the frame draws itself: what a box of that colour shows.
class FramedFill : public QFrame
{
public:
    explicit FramedFill(const QColor &color) : m_color(color) { setFrameStyle(QFrame::WinPanel | QFrame::Sunken); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(rect(), m_color);
        QFrame::paintEvent(event);
    }

private:
    QColor m_color;
};

QImage drawn(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestColorBox::borderAsTheFrameDrawsIt()
{
    // At the scale the test runs at (CMake runs it at 1 and 2): at 2 the fill shows between the
    // border's lines, and the border is drawn again at each change of colour.
    ColorBox box(nullptr, ColorBox::Border::Sunken);
    box.resize(61, 34);
    for (const QColor &color : {QColor(12, 200, 99), QColor(Qt::black), QColor(250, 240, 10)}) {
        box.setColor(color);
        FramedFill expected(color);
        expected.resize(box.size());
        QCOMPARE(drawn(&box), drawn(&expected));
    }
    // Drawn again for a new size.
    box.resize(30, 25);
    FramedFill expected(box.color());
    expected.resize(box.size());
    QCOMPARE(drawn(&box), drawn(&expected));
}

QTEST_MAIN(TestColorBox)
#include "tst_colorbox.moc"
