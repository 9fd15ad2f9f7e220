// SPDX-License-Identifier: MIT
// The clipboard texts of the eight notations.
#include "mixer/notation.h"

#include <QTest>

using namespace tintavo;

// Compares the exact text clipboardText returns for notation numbers 0 to 7 with a known answer. A
// data row holds the number as an int, notationAt turns it into a Notation, and a ColorState
// supplies the colour. One table builds that state from caption texts, so that fractions can be
// tested. The other starts from whole channels and samples a second colour, to set the text during
// a pick against the text after settled(). The last test covers numbers outside the range.
class TestNotation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clipboardTexts_data();
    void clipboardTexts();
    void duringAPick_data();
    void duringAPick();
    void unknownNotationPutsNothing();
};

// clang-format off
void TestNotation::clipboardTexts_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("text");
    const QStringList steel {"58", "110", "165"};
    const QStringList azure {"0", "128", "255"};
    QTest::newRow("58,110,165 as #RRGGBB") << 0 << steel << "#3A6EA5";
    // The bytes run blue, green, red: 165 is A5, 110 is 6E and 58 is 3A, the reverse of the row
    // above.
    QTest::newRow("58,110,165 as &HBBGGRR&") << 1 << steel << "&HA56E3A&";
    QTest::newRow("58,110,165 as RGB()") << 2 << steel << "RGB(58,110,165)";
    QTest::newRow("58,110,165 as decimals") << 3 << steel << "58, 110, 165";
    QTest::newRow("58,110,165 as hex list") << 4 << steel << "0x3A, 0x6E, 0xA5";
    QTest::newRow("0,128,255 as #RRGGBB") << 0 << azure << "#0080FF";
    QTest::newRow("0,128,255 as &HBBGGRR&") << 1 << azure << "&HFF8000&";
    QTest::newRow("0,128,255 as RGB()") << 2 << azure << "RGB(0,128,255)";
    QTest::newRow("0,128,255 as decimals") << 3 << azure << "0, 128, 255";
    QTest::newRow("0,128,255 as hex list") << 4 << azure << "0x00, 0x80, 0xFF";
    QTest::newRow("0,0,255 as #RRGGBB") << 0 << QStringList {"0", "0", "255"} << "#0000FF";
    QTest::newRow("0,0,255 as &HBBGGRR&") << 1 << QStringList {"0", "0", "255"} << "&HFF0000&";
    QTest::newRow("hex list always has two digits") << 4 << QStringList {"0", "15", "16"} << "0x00, 0x0F, 0x10";
    // RGB() and the decimals copy the caption's own characters, so 12.5 is not rounded. The hex
    // list has to round first: 12.5 gives 12 (0C) and 13.5 gives 14 (0E).
    QTest::newRow("a dragged fraction stays as it stands") << 2 << QStringList {"12.5", "0", "0"} << "RGB(12.5,0,0)";
    QTest::newRow("decimals keep the fraction") << 3 << QStringList {"12.5", "13.5", "0"} << "12.5, 13.5, 0";
    QTest::newRow("hex list rounds halves to even") << 4 << QStringList {"12.5", "13.5", "0"} << "0x0C, 0x0E, 0x00";
    // The CSS texts' own values are checked against an independent library in tst_csscolor; the
    // expected texts here come from the same library.
    QTest::newRow("58,110,165 as rgb()") << 5 << steel << "rgb(58 110 165)";
    // The largest channel is 165 and the smallest 58. Lightness is 223/510 = 43.7%, saturation
    // 107/223 = 48%, and the hue 240 - 60 * 52/107 = 210.8.
    QTest::newRow("58,110,165 as hsl()") << 6 << steel << "hsl(210.8 48% 43.7%)";
    QTest::newRow("58,110,165 as oklch()") << 7 << steel << "oklch(52.8% 0.10358 251.54)";
    QTest::newRow("0,128,255 as hsl()") << 6 << azure << "hsl(209.9 100% 50%)";
    QTest::newRow("0,128,255 as oklch()") << 7 << azure << "oklch(61.52% 0.21082 256.1)";
    QTest::newRow("a grey's oklch() hue is none") << 7 << QStringList {"127", "127", "127"} << "oklch(59.65% 0 none)";
    QTest::newRow("rgb() rounds a fraction halves to even") << 5 << QStringList {"12.5", "13.5", "0"} << "rgb(12 14 0)";
    // The fraction is rounded before the conversion: 12/510 gives 2.4%, while an unrounded
    // 12.5/510 would give 2.5%.
    QTest::newRow("hsl() takes the colour the swatch shows") << 6 << QStringList {"12.5", "0", "0"} << "hsl(0 100% 2.4%)";
    QTest::newRow("oklch() takes the colour the swatch shows") << 7 << QStringList {"12.5", "0", "0"} << "oklch(9.69% 0.03977 29.23)";
}
// clang-format on

void TestNotation::clipboardTexts()
{
    QFETCH(int, codeType);
    QFETCH(QStringList, captions);
    QFETCH(QString, text);
    const ColorState color(ChannelCaptions {captions[0], captions[1], captions[2]});
    // The dereference needs a number notationAt knows, so the rows must stay within 0 to 7.
    // Comparing with an optional makes an empty result fail like a wrong text.
    QCOMPARE(clipboardText(*notationAt(codeType), color), std::optional(text));
}

// clang-format off
void TestNotation::duringAPick_data()
{
    QTest::addColumn<int>("codeType");
    QTest::addColumn<QString>("sampled"); // while the pick samples 0,128,255 after 58,110,165
    QTest::addColumn<QString>("ended");
    // The first text belongs to the colour before the pick, the second to the sampled one. The
    // rows for 2 to 5 have the same text in both columns because those notations follow the sample
    // at once.
    QTest::newRow("#RRGGBB, as the code label shows it") << 0 << "#3A6EA5" << "#0080FF";
    QTest::newRow("&HBBGGRR&, as the code label shows it") << 1 << "&HA56E3A&" << "&HFF8000&";
    QTest::newRow("RGB() from the captions") << 2 << "RGB(0,128,255)" << "RGB(0,128,255)";
    QTest::newRow("decimals from the captions") << 3 << "0, 128, 255" << "0, 128, 255";
    QTest::newRow("hex list from the captions") << 4 << "0x00, 0x80, 0xFF" << "0x00, 0x80, 0xFF";
    QTest::newRow("rgb() from the swatch") << 5 << "rgb(0 128 255)" << "rgb(0 128 255)";
}
// clang-format on

// The code label waits for the end of a pick, and the two six-digit notations copy it as it stands.
void TestNotation::duringAPick()
{
    QFETCH(int, codeType);
    QFETCH(QString, sampled);
    QFETCH(QString, ended);
    // One state serves both columns: as sampled it still gives the six-digit code of 58,110,165,
    // and settled() gives that of 0,128,255.
    const ColorState sample = ColorState(Channels {58, 110, 165}).sampled(QColor(0, 128, 255));
    QCOMPARE(clipboardText(*notationAt(codeType), sample), std::optional(sampled));
    QCOMPARE(clipboardText(*notationAt(codeType), sample.settled()), std::optional(ended));
}

void TestNotation::unknownNotationPutsNothing()
{
    QVERIFY(!notationAt(9));
    QVERIFY(!notationAt(-1));
    // The cast goes round notationAt, so clipboardText itself has to answer an unknown value with
    // no text.
    QVERIFY(!clipboardText(Notation(9), ColorState(Channels {58, 110, 165})).has_value());
}

QTEST_APPLESS_MAIN(TestNotation)
#include "tst_notation.moc"
