// SPDX-License-Identifier: MIT
// The square a pick averages: its side read from the settings file, stepped by + and - (the keypad
// too) and the wheel while picking and stored at once, the average the swatch and the code show,
// and the frame the loupe draws around it.
#include "fixture.h"
#include "mixer/mixerwindow.h"
#include "widgets/colorbox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

using namespace tintavo;

namespace {

// One white pixel at 300, 300 in a black screen: the average over a side s is 255 / s^2, which
// tells every side apart (255, 28, 10, 3, 1).
constexpr QPoint kWhitePixel(300, 300);

QColor averageAround(int side)
{
    const int grey = int(std::floor(255.0 / (side * side) + 0.5));
    return QColor(grey, grey, grey);
}

QWidget *loupe()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Loupe"))
            return w;
    }
    return nullptr;
}

} // namespace

class TestSampleSize : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }
    void sideFromTheFile_data();
    void sideFromTheFile();
    void keysAndWheelStepTheSide_data();
    void keysAndWheelStepTheSide();
    void loupeFramesTheSquare_data();
    void loupeFramesTheSquare();

private:
    MixerWindow *pickingMixer(const QByteArray &settings);
    void wheel(MixerWindow *form, int angleDelta);
    testing::WindowFixture m_f;
};

MixerWindow *TestSampleSize::pickingMixer(const QByteArray &settings)
{
    MixerWindow *form = m_f.loadedMixer(settings);
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    m_f.screen().setScreenRect(QRect(0, 0, 1280, 1024));
    m_f.screen().setPointer(kWhitePixel);
    m_f.screen().setPixels([](QPoint p) -> std::optional<QColor> { return p == kWhitePixel ? Qt::white : Qt::black; });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    return form;
}

// Turned over the notation list, which would scroll to another notation if the wheel reached it.
void TestSampleSize::wheel(MixerWindow *form, int angleDelta)
{
    auto *list = form->findChild<QComboBox *>(QStringLiteral("notationList"));
    const QPointF at = list->mapTo(form, list->rect().center());
    QWheelEvent event(at, form->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::LeftButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form->windowHandle(), &event);
}

void TestSampleSize::sideFromTheFile_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("side");
    // clang-format off
    QTest::newRow("an older file without the key picks one pixel") << QByteArray() << 1;
    QTest::newRow("9 is kept") << QByteArray("SampleSize=9\n") << 9;
    QTest::newRow("15 is kept") << QByteArray("SampleSize=15\n") << 15;
    QTest::newRow("2 is no side") << QByteArray("SampleSize=2\n") << 1;
    QTest::newRow("out of range") << QByteArray("SampleSize=99\n") << 1;
    QTest::newRow("garbled") << QByteArray("SampleSize=3x3\n") << 1;
    // clang-format on
}

void TestSampleSize::sideFromTheFile()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, side);
    MixerWindow *form = pickingMixer("[Exec]\nCtype=2\n" + stored + "[Color]\nc=1193046\n");
    QVERIFY(form);
    QCOMPARE(m_f.swatch()->color(), averageAround(side));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_f.swatch()->color(), averageAround(side));
    // The value that stood in for a bad one is not written, and the others are as they were.
    QCOMPARE(int(form->notation()), 2);
    QVERIFY(m_f.settingsText().contains(QLatin1String("Ctype=2")));
    if (!stored.isEmpty())
        QVERIFY(m_f.settingsText().contains(QString::fromLatin1(stored)));
}

void TestSampleSize::keysAndWheelStepTheSide_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("side");
    // clang-format off
    QTest::newRow("+ once") << QStringList {"+"} << 3;
    QTest::newRow("keypad + twice") << QStringList {"pad+", "pad+"} << 5;
    QTest::newRow("= and +, the same key on US keyboards") << QStringList {"=", "+"} << 5;
    QTest::newRow("+ stops at 15") << QStringList {"+", "+", "+", "+", "+"} << 15;
    QTest::newRow("- back to 1") << QStringList {"+", "-"} << 1;
    QTest::newRow("keypad -") << QStringList {"+", "+", "pad-"} << 3;
    QTest::newRow("the wheel up, over the notation list") << QStringList {"wheel+"} << 3;
    QTest::newRow("the wheel up three notches and down one") << QStringList {"wheel+", "wheel+", "wheel+", "wheel-"} << 5;
    // clang-format on
}

void TestSampleSize::keysAndWheelStepTheSide()
{
    QFETCH(QStringList, steps);
    QFETCH(int, side);
    MixerWindow *form = pickingMixer("[Exec]\nCtype=2\n");
    QVERIFY(form);
    for (const QString &step : std::as_const(steps)) {
        if (step.startsWith(u"wheel"))
            wheel(form, step.endsWith(u'+') ? 120 : -120);
        else if (step == u"=")
            QTest::keyClick(m_f.peek(), Qt::Key_Equal);
        else
            QTest::keyClick(m_f.peek(), step.endsWith(u'+') ? Qt::Key_Plus : Qt::Key_Minus,
                step.startsWith(u"pad") ? Qt::KeypadModifier : Qt::NoModifier);
    }
    // Each step samples again at once.
    QCOMPARE(m_f.swatch()->color(), averageAround(side));
    QVERIFY(m_f.settingsText().contains(QStringLiteral("SampleSize=%1").arg(side)));
    QCOMPARE(int(form->notation()), 2);
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(m_f.swatch()->color(), averageAround(side));
    // Outside a pick the keys and the wheel choose nothing.
    QTest::keyClick(m_f.peek(), Qt::Key_Plus);
    wheel(form, 120);
    QVERIFY(m_f.settingsText().contains(QStringLiteral("SampleSize=%1").arg(side)));
}

void TestSampleSize::loupeFramesTheSquare_data()
{
    // The loupe's pixels: a 1-pixel black border, the 15 x 15 view of 8 x 8 squares from 1, 1.
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("plusKeys");
    QTest::addColumn<QPoint>("centre"); // the hot spot's square in the view
    QTest::addColumn<QRect>("frame"); // the black outline; the white one lies just inside it
    // clang-format off
    QTest::newRow("3 in the open") << QPoint(300, 300) << 1 << QPoint(7, 7) << QRect(QPoint(47, 47), QPoint(74, 74));
    QTest::newRow("15 inside the loupe's border") << QPoint(300, 300) << 4 << QPoint(7, 7) << QRect(QPoint(0, 0), QPoint(121, 121));
    QTest::newRow("9 cut at the screen's left edge") << QPoint(2, 300) << 3 << QPoint(2, 7) << QRect(QPoint(0, 23), QPoint(58, 98));
    // clang-format on
}

void TestSampleSize::loupeFramesTheSquare()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, plusKeys);
    QFETCH(QPoint, centre);
    QFETCH(QRect, frame);
    const QColor grey(128, 128, 128);
    MixerWindow *form = m_f.loadedMixer();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    m_f.screen().setScreenRect(QRect(0, 0, 1280, 1024));
    m_f.screen().setPointer(pointer);
    m_f.screen().setPixels([&grey](QPoint) -> std::optional<QColor> { return grey; });
    QTest::mousePress(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
    for (int i = 0; i < plusKeys; ++i)
        QTest::keyClick(m_f.peek(), Qt::Key_Plus);
    QVERIFY(loupe());
    const QImage pixels = loupe()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inner = frame.adjusted(1, 1, -1, -1);
    const QPoint middle = frame.center();
    struct Expected
    {
        QPoint at;
        QColor color;
    };
    const Expected expected[] = {
        {{frame.left(), middle.y()}, Qt::black},
        {{frame.right(), middle.y()}, Qt::black},
        {{middle.x(), frame.top()}, Qt::black},
        {{middle.x(), frame.bottom()}, Qt::black},
        {{inner.left(), middle.y()}, Qt::white},
        {{inner.right(), middle.y()}, Qt::white},
        {{middle.x(), inner.top()}, Qt::white},
        {{middle.x(), inner.bottom()}, Qt::white},
        // The screen shows just inside the frame ...
        {{inner.left() + 1, middle.y() + 12}, grey},
        {{inner.right() - 1, middle.y() + 12}, grey},
        // ... and the hot spot's own pixel keeps its frame.
        {{1 + centre.x() * 8 - 1, 1 + centre.y() * 8 + 4}, Qt::white},
        {{1 + centre.x() * 8 + 4, 1 + centre.y() * 8 + 4}, grey},
    };
    for (const Expected &e : expected)
        QVERIFY2(pixels.pixelColor(e.at) == e.color,
            qPrintable(QStringLiteral("%1, %2 is %3, not %4")
                           .arg(e.at.x())
                           .arg(e.at.y())
                           .arg(pixels.pixelColor(e.at).name(), e.color.name())));
    QTest::mouseRelease(m_f.peek(), Qt::LeftButton, {}, QPoint(5, 5));
}

QTEST_MAIN(TestSampleSize)
#include "tst_samplesize.moc"
