// SPDX-License-Identifier: MIT
// A value over a backdrop is drawn in the shades its rows call for, pixel for pixel where and as
// the plain label draws its text, at the scale the test runs at (CMake runs it at 1 and 2): each
// device row of the backdrop has a shade of its own.
#include "core/contrast.h"
#include "platform/fonts.h"
#include "widgets/draglabel.h"

#include <QLabel>
#include <QTest>

using namespace tintavo;

class TestDragLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The faces the Japanese interface sets its texts in.
    void initTestCase() { platform::installFontSubstitutes(true); }
    void textAsThePlainLabelDrawsIt_data();
    void textAsThePlainLabelDrawsIt();
    void shadeForEachDeviceRow();
};

namespace {

// The mixer's faces: the values' and the code's, whose line is taller than its label.
QFont valueFont()
{
    return platform::fontInPoints(QStringLiteral("MS UI Gothic"), 9.75);
}

QFont codeFont()
{
    return platform::fontInPoints(QStringLiteral("ＭＳ ゴシック"), 11.25);
}

void setTextColor(QWidget *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// The label drawn on white, in device pixels.
QImage drawn(QLabel *label)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    window.resize(label->size());
    QWidget *parent = label->parentWidget();
    label->setParent(&window);
    label->move(0, 0);
    label->show();
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    label->setParent(parent);
    return image;
}

} // namespace

void TestDragLabel::textAsThePlainLabelDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    // An invalid backdrop: the label lies over nothing but its container.
    QTest::addColumn<QColor>("backdrop");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("height");
    const QColor white(Qt::white);
    const QColor none;
    const QColor navy(0, 0, 64);
    // clang-format off
    QTest::newRow("centred, in its own colour") << "128" << int(Qt::AlignCenter) << white << valueFont() << 17;
    QTest::newRow("centred, one digit") << "7" << int(Qt::AlignCenter) << white << valueFont() << 17;
    QTest::newRow("centred, in a shade") << "255" << int(Qt::AlignCenter) << navy << valueFont() << 17;
    QTest::newRow("centred, a fraction") << "0.502" << int(Qt::AlignCenter) << navy << valueFont() << 17;
    QTest::newRow("to the left") << "100%" << int(Qt::AlignLeft | Qt::AlignVCenter) << white << valueFont() << 17;
    QTest::newRow("to the right") << "#3A6EA5" << int(Qt::AlignRight | Qt::AlignVCenter) << navy << valueFont() << 17;
    QTest::newRow("at the top") << "64" << int(Qt::AlignHCenter | Qt::AlignTop) << white << valueFont() << 17;
    QTest::newRow("at the bottom") << "255" << int(Qt::AlignHCenter | Qt::AlignBottom) << navy << valueFont() << 17;
    QTest::newRow("centred, with a space") << "2 55" << int(Qt::AlignCenter) << white << valueFont() << 17;
    QTest::newRow("centred, over nothing") << "0" << int(Qt::AlignCenter) << none << valueFont() << 17;
    QTest::newRow("a code to the left, over nothing") << "#3A6EA5" << int(Qt::AlignLeft | Qt::AlignVCenter) << none << valueFont() << 17;
    QTest::newRow("a code taller than its label") << "3A6EA5" << int(Qt::AlignLeft | Qt::AlignVCenter) << none << codeFont() << 15;
    // clang-format on
}

void TestDragLabel::textAsThePlainLabelDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(QColor, backdrop);
    QFETCH(QFont, font);
    QFETCH(int, height);
    DragLabel value(text, nullptr);
    value.setFont(font);
    value.setAlignment(Qt::Alignment(alignment));
    setTextColor(&value, Qt::black);
    value.resize(255, height);
    if (backdrop.isValid()) {
        value.setBackdropRows(QList<QColor>(height, backdrop));
        value.setBackdropArea(value.rect());
    }
    QLabel plain(text);
    plain.setFont(font);
    plain.setAlignment(Qt::Alignment(alignment));
    setTextColor(&plain, backdrop.isValid() ? readableOn(Qt::black, backdrop) : QColor(Qt::black));
    plain.resize(value.size());
    const QImage mine = drawn(&value);
    QCOMPARE(mine, drawn(&plain));
    // Drawn again for a text it has shown before, from what it kept of it.
    value.setText(QStringLiteral("1"));
    drawn(&value);
    value.setText(text);
    QCOMPARE(drawn(&value), mine);
}

void TestDragLabel::shadeForEachDeviceRow()
{
    // Rows of black and white, one a device pixel: at a factor of 2 the two device rows of a unit
    // call for two shades, which a shade a unit would miss.
    DragLabel value(QStringLiteral("888"), nullptr);
    value.setFont(valueFont());
    value.setAlignment(Qt::AlignCenter);
    setTextColor(&value, QColor(96, 96, 96));
    value.resize(255, 17);
    const qreal dpr = QWidget().devicePixelRatioF();
    const int rows = qRound(16 * dpr);
    QImage stripes(1, rows, QImage::Format_RGB32);
    for (int y = 0; y < rows; ++y)
        stripes.setPixel(0, y, y % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    value.setBackdropPicture(stripes);
    value.setBackdropArea(QRect(0, 0, 200, 16));
    const QImage mine = drawn(&value);
    // The plain label in each of the two shades, taken row by row where the backdrop lies.
    QLabel plain(value.text());
    plain.setFont(valueFont());
    plain.setAlignment(Qt::AlignCenter);
    plain.resize(value.size());
    setTextColor(&plain, readableOn(value.palette().color(QPalette::WindowText), Qt::black));
    const QImage overBlack = drawn(&plain);
    setTextColor(&plain, readableOn(value.palette().color(QPalette::WindowText), Qt::white));
    const QImage overWhite = drawn(&plain);
    setTextColor(&plain, value.palette().color(QPalette::WindowText));
    const QImage own = drawn(&plain);
    QVERIFY(overBlack != overWhite);
    QCOMPARE(mine.size(), own.size());
    const int areaRight = qRound(200 * dpr);
    for (int y = 0; y < mine.height(); ++y) {
        for (int x = 0; x < mine.width(); ++x) {
            const QImage &expected = y >= rows || x >= areaRight ? own : y % 2 ? overWhite : overBlack;
            if (mine.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("device pixel %1, %2 at scale %3: %4 where %5 was due")
                                     .arg(x)
                                     .arg(y)
                                     .arg(dpr)
                                     .arg(mine.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
        }
    }
}

QTEST_MAIN(TestDragLabel)
#include "tst_draglabel.moc"
