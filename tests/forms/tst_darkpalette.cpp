// SPDX-License-Identifier: MIT
// The texts the windows colour themselves read on what lies behind them under a light and a dark
// theme, measured from the windows' pixels: a colour fixed on one side of a pair and taken from
// the theme on the other went unreadable on a dark one (white values on the white tracks). Every
// chart cell, "copy" on the swatch's colours and the values over their bars are measured too:
// white names on lime, grey "copy" on the swatch and black on the blue bar did not read.
#include "app/windowwiring.h"
#include "chart/chartcell.h"
#include "chart/chartwindow.h"
#include "core/contrast.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "mixer/loupe.h"
#include "mixer/loupewindow.h"
#include "widgets/focusoverlay.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <map>
#include <utility>

using namespace tintavo;

namespace {

// A dark scheme as desktop theme tools set it for Qt programs.
QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7f, 0x7f, 0x7f));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7f, 0x7f, 0x7f));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7f, 0x7f, 0x7f));
    return p;
}

// Where a text stands: a picture of it and the part of the picture it covers.
struct TextPlace
{
    QImage picture;
    QRegion area;
};

// A control where it lies on its container alone, less every other control over or under it
// there (not the focus overlays, which draw nothing without the focus); `inset` keeps a border of
// the control out.
TextPlace placeOf(QWidget *control, int inset)
{
    QWidget *container = control->parentWidget();
    QRegion area = control->contentsRect().adjusted(inset, inset, -inset, -inset).translated(control->pos());
    for (QObject *child : container->children()) {
        const auto *other = qobject_cast<QWidget *>(child);
        if (other && other != control && !other->isHidden() && !qobject_cast<const FocusOverlay *>(other))
            area -= other->geometry();
    }
    // The part of a control beyond its container's edge is not seen.
    return {container->grab().toImage(), area & container->rect()};
}

struct Measured
{
    QColor text;
    QColor background;
};

// The commonest pixel of the area is its background; the pixel that differs from it most is the
// text's colour (the core of a glyph carries the pen's colour unblended).
Measured measure(const TextPlace &place)
{
    std::map<QRgb, int> counts;
    for (const QRect &rect : place.area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                ++counts[place.picture.pixel(x, y) & RGB_MASK];
    }
    if (counts.empty())
        return {};
    const QColor background = QColor::fromRgb(
        std::max_element(counts.begin(), counts.end(), [](auto a, auto b) { return a.second < b.second; })->first);
    QColor text = background;
    for (const auto &[rgb, count] : counts) {
        if (contrastRatio(QColor::fromRgb(rgb), background) > contrastRatio(text, background))
            text = QColor::fromRgb(rgb);
    }
    return {text, background};
}

// A text as measured, with what it reaches.
QString figureOf(const Measured &measured)
{
    return QStringLiteral("%1 on %2: %3")
        .arg(measured.text.name(), measured.background.name(), contrastFigure(measured.text, measured.background));
}

bool reads(const Measured &measured)
{
    return contrastRatio(measured.text, measured.background) >= 4.5;
}

void addPaletteRows(const QList<std::pair<QByteArray, std::function<void(QTestData &)>>> &rows)
{
    for (const bool dark : {false, true}) {
        for (const auto &[name, fill] : rows) {
            QTestData &row = QTest::addRow("%s, %s", dark ? "dark" : "light", name.constData()) << dark;
            fill(row);
        }
    }
}

} // namespace

class TestDarkPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { m_fixture.setUp(); }
    void cleanup();
    void textsRead_data();
    void textsRead();
    void chartCellsRead_data();
    void chartCellsRead();
    void copyReadsOnTheSwatch_data();
    void copyReadsOnTheSwatch();
    void valuesReadOverTheirBars_data();
    void valuesReadOverTheirBars();

private:
    TextPlace placeIn(const QString &window, const QString &control);

    testing::WindowFixture m_fixture;
    QPalette m_light;
    std::unique_ptr<QWidget> m_window;
};

void TestDarkPalette::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_light = QApplication::palette();
    QVERIFY2(relativeLuminance(m_light.color(QPalette::Window)) > 0.5, "the starting theme is not a light one");
}

void TestDarkPalette::cleanup()
{
    m_window.reset();
    m_fixture.tearDown();
    QApplication::setPalette(m_light);
}

void TestDarkPalette::textsRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    struct Text
    {
        const char *row;
        const char *window;
        const char *control;
    };
    // clang-format off
    static const Text kTexts[] = {
        {"red value on its track", "mixer", "channelValue0"},
        {"green value on its track", "mixer", "channelValue1"},
        {"blue value on its track", "mixer", "channelValue2"},
        {"code on the bottom strip", "mixer", "codeLabel"},
        {"peek", "mixer", "peekLabel"},
        {"named cell aliceblue", "chart", "namedCell0"},
        {"named cell black", "chart", "namedCell7"},
        {"web-safe cell #000000", "web-safe chart", "webSafeCell0"},
        {"web-safe cell #CCCCCC", "web-safe chart", "webSafeCell172"},
        {"web-safe cell #FFFFFF", "web-safe chart", "webSafeCell215"},
        {"help version", "help", "versionLabel"},
        {"help hint", "help", "hintLabel"},
        {"help credit", "help", "copyrightLabel"},
        {"loupe code", "loupe", ""},
    };
    // clang-format on
    for (const bool dark : {false, true}) {
        for (const Text &t : kTexts)
            QTest::addRow("%s, %s", dark ? "dark" : "light", t.row)
                << dark << QString::fromLatin1(t.window) << QString::fromLatin1(t.control);
    }
}

TextPlace TestDarkPalette::placeIn(const QString &window, const QString &control)
{
    MixerWindow *mixer = m_fixture.loadedMixer();
    if (window == u"mixer")
        return placeOf(m_fixture.control(control), 1);
    if (window.endsWith(u"chart")) {
        m_window.reset(chartWindowFor(mixer));
        if (window.startsWith(u"web-safe"))
            m_window->findChild<QPushButton *>(QStringLiteral("gridSwitch"))->click();
        // Inside the cell's sunken edge, which the theme colours.
        return placeOf(m_window->findChild<ChartCell *>(control), 2);
    }
    if (window == u"help") {
        m_window.reset(helpWindowFor(mixer));
        return placeOf(m_window->findChild<QWidget *>(control), 0);
    }
    auto *loupe = new LoupeWindow;
    m_window.reset(loupe);
    QImage block(kLoupePixels, kLoupePixels, QImage::Format_RGB32);
    block.fill(QColor(200, 100, 50));
    loupe->showBlock(block, QPoint(kLoupePixels / 2, kLoupePixels / 2), QStringLiteral("#C86432"));
    // The code stands in the strip under the magnified block.
    const int blockBottom = kLoupePixels * kLoupeZoom + 1;
    return {loupe->grab().toImage(), QRect(0, blockBottom + 1, loupe->width(), loupe->height() - blockBottom - 1)};
}

void TestDarkPalette::textsRead()
{
    QFETCH(bool, dark);
    QFETCH(QString, window);
    QFETCH(QString, control);
    // The windows take their colours from the theme when they are made, as a theme set before
    // the start gives them.
    if (dark)
        QApplication::setPalette(darkPalette());
    const TextPlace place = placeIn(window, control);
    QVERIFY(!place.area.isEmpty());
    const Measured measured = measure(place);
    const double ratio = contrastRatio(measured.text, measured.background);
    QVERIFY2(ratio >= 4.5, qPrintable(figureOf(measured)));
}

void TestDarkPalette::chartCellsRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("webSafe");
    addPaletteRows({{"the 140 named cells", [](QTestData &row) { row << false; }},
        {"the 216 web-safe cells", [](QTestData &row) { row << true; }}});
}

void TestDarkPalette::chartCellsRead()
{
    QFETCH(bool, dark);
    QFETCH(bool, webSafe);
    if (dark)
        QApplication::setPalette(darkPalette());
    m_window.reset(chartWindowFor(m_fixture.loadedMixer()));
    if (webSafe)
        m_window->findChild<QPushButton *>(QStringLiteral("gridSwitch"))->click();
    const QList<ChartCell *> cells = m_window->findChildren<ChartCell *>(
        QRegularExpression(webSafe ? QStringLiteral("^webSafeCell") : QStringLiteral("^namedCell")));
    QCOMPARE(cells.size(), webSafe ? 216 : 140);
    // The grid is drawn once; each cell is measured inside its sunken edge.
    const QImage grid = cells.first()->parentWidget()->grab().toImage();
    QStringList unreadable;
    for (const ChartCell *cell : cells) {
        const Measured measured = measure({grid, cell->geometry().adjusted(2, 2, -2, -2) & grid.rect()});
        if (!reads(measured))
            unreadable << cell->text() + QStringLiteral(" (") + figureOf(measured) + u')';
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
}

void TestDarkPalette::copyReadsOnTheSwatch_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("swatch");
    QList<std::pair<QByteArray, std::function<void(QTestData &)>>> rows;
    // clang-format off
    for (const QColor &colour : {QColor(0x3a, 0x6e, 0xa5), QColor(0x80, 0x80, 0x80), QColor(0, 0, 0), QColor(255, 255, 255), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(0x76, 0x76, 0x76), QColor(0x75, 0x75, 0x75)})
        rows.append({colour.name().toLatin1(), [colour](QTestData &row) { row << colour; }});
    // clang-format on
    addPaletteRows(rows);
}

void TestDarkPalette::copyReadsOnTheSwatch()
{
    QFETCH(bool, dark);
    QFETCH(QColor, swatch);
    if (dark)
        QApplication::setPalette(darkPalette());
    m_fixture.loadedMixer()->colorModel()->setColor(swatch);
    const Measured measured = measure(placeOf(m_fixture.control(QStringLiteral("copyLabel")), 0));
    QCOMPARE(measured.background, swatch);
    QVERIFY2(reads(measured), qPrintable(figureOf(measured)));
}

void TestDarkPalette::valuesReadOverTheirBars_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("value");
    QList<std::pair<QByteArray, std::function<void(QTestData &)>>> rows;
    for (const int channel : {0, 1, 2}) {
        // 255 puts the whole value over its bar, 128 its first digit.
        for (const int value : {255, 128}) {
            rows.append({QByteArray("RGB"[channel] + QByteArray(" ") + QByteArray::number(value)),
                [channel, value](QTestData &row) { row << channel << value; }});
        }
    }
    addPaletteRows(rows);
}

void TestDarkPalette::valuesReadOverTheirBars()
{
    QFETCH(bool, dark);
    QFETCH(int, channel);
    QFETCH(int, value);
    if (dark)
        QApplication::setPalette(darkPalette());
    m_fixture.loadedMixer();
    QStringList values {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    values[channel] = QString::number(value);
    m_fixture.setValues(values);
    QWidget *bar = m_fixture.bar(channel);
    QWidget *track = bar->parentWidget();
    const QImage bars = bar->grab().toImage();
    const QImage picture = track->grab().toImage();
    // The bar's glossy upper rows are light and its plain lower ones the channel's full colour: a
    // text over both is measured on each kind of row apart.
    const QRect over = bar->geometry() & m_fixture.value(channel)->geometry();
    QRegion lightRows;
    QRegion darkRows;
    for (int y = over.top(); y <= over.bottom(); ++y) {
        const QRect row(over.left(), y, over.width(), 1);
        (relativeLuminance(bars.pixelColor(0, y - bar->y())) < 0.179 ? darkRows : lightRows) += row;
    }
    int measuredRows = 0;
    for (const QRegion &rows : {lightRows, darkRows}) {
        if (rows.isEmpty())
            continue;
        const Measured measured = measure({picture, rows});
        if (measured.text == measured.background)
            continue;
        ++measuredRows;
        QVERIFY2(reads(measured), qPrintable(figureOf(measured)));
    }
    QVERIFY(measuredRows > 0);
}

QTEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
