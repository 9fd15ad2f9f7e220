// SPDX-License-Identifier: MIT
// Reading a typed or pasted colour: every copy of the eight notations back to its colour, the CSS
// syntaxes against an independent library (tests/reference/colortext_reference.h), and the texts
// that are no colour with the reason given for each.
#include "mixer/colortext.h"
#include "mixer/notation.h"
#include "tests/reference/colortext_reference.h"

#include <QFile>
#include <QMap>
#include <QTest>

#include <cmath>

using namespace tintavo;
using tintavo::reference::kColorTextRows;

// Passes texts to readColorText and checks what comes back: the channels, the flags for dropped
// alpha and gamut mapping, and the error. Copies that clipboardText makes from a large, repeatable
// set of colours must return to the channels they came from. The rows of the reference table are
// compared channel by channel, with either neighbour accepted where the reference lies on a
// rounding edge, and are tallied by syntax. Two tables of single texts then fix the accepted
// spellings and the reason for each refusal.
Q_DECLARE_METATYPE(tintavo::ColorTextError)

namespace {

// Gives a colour as text such as "58 110 165", so that rows can state the expected channels as a
// plain string and a failure prints them readably.
QString described(const Channels &c)
{
    return QStringLiteral("%1 %2 %3").arg(c.red).arg(c.green).arg(c.blue);
}

// culori's channel as a byte, halves up; -1 where it lies within a millionth of a step of a half,
// so near that two correct implementations may round it either way.
int referenceByte(double channel)
{
    const double steps = channel * 255;
    // The fractional part is compared with one half: 127.5 steps gives -1, while 127.6 goes on to
    // be rounded to 128.
    if (std::abs(steps - std::floor(steps) - 0.5) < 1e-6)
        return -1;
    return int(std::floor(steps + 0.5));
}

bool byteAgrees(int actual, double reference)
{
    const int expected = referenceByte(reference);
    if (expected >= 0)
        return actual == expected;
    // On a rounding edge either neighbour will do: for 127.5 steps both 127 and 128 agree.
    return actual == int(std::floor(reference * 255)) || actual == int(std::ceil(reference * 255));
}

// The colours nearest a rounding edge of the CSS notations, the corners and a spread over the cube.
QList<Channels> sampleColors()
{
    QList<Channels> colors;
    // Steps of 15 land exactly on 255, so each channel takes 18 levels and the 5832 colours
    // include the corners of the cube.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
                colors.append({r, g, b});
    // A fixed start makes the sequence the same on every run, so a failing colour turns up again.
    quint32 state = 7;
    for (int k = 0; k < 20000; ++k) {
        // The unsigned product wraps at 32 bits, which is part of the generator. Its low bits
        // repeat after short periods, so the next line drops eight of them. The first state,
        // 3429651764, becomes 13397077 and gives the colour 204, 108, 85.
        state = state * 1103515245u + 12345u;
        const int c = int(state >> 8);
        colors.append({c >> 16 & 255, c >> 8 & 255, c & 255});
    }
    QFile edges(QStringLiteral(TINTAVO_SOURCE_DIR "/tests/reference/edgecolors.txt"));
    // Ends the program, so that the tests cannot pass on a sample that lacks the edge colours.
    if (!edges.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read edgecolors.txt");
    while (!edges.atEnd()) {
        const QList<QByteArray> words = edges.readLine().simplified().split(' ');
        // Blank lines and lines with fewer than three words are passed over, as are those starting
        // with #. The size is tested first because the words are then read by index.
        if (words.size() >= 3 && !words[0].startsWith('#'))
            colors.append({words[0].toInt(), words[1].toInt(), words[2].toInt()});
    }
    return colors;
}

} // namespace

class TestColorText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCopyReadsBack();
    void fractionalCaptionsReadBackAsShown();
    void agreesWithReference();
    void readsForms_data();
    void readsForms();
    void refusesWithReason_data();
    void refusesWithReason();
};

// The copy is made from whole channels, so reading it must give back exactly those, with no alpha
// dropped and no gamut mapping reported. The first mismatch ends the test with the text that
// caused it.
void TestColorText::everyCopyReadsBack()
{
    const QList<Channels> colors = sampleColors();
    for (int n = 0; n < kNotationCount; ++n) {
        const Notation notation = *notationAt(n);
        for (const Channels &c : colors) {
            const QString text = *clipboardText(notation, ColorState(c));
            const ColorTextReading read = readColorText(text);
            if (!read.ok() || read.channels != c || read.alphaDropped || read.gamutMapped)
                QFAIL(qPrintable(QStringLiteral("%1 read back as %2 (error %3, alpha %4, mapped %5), not %6")
                                     .arg(text, described(read.channels))
                                     .arg(int(read.error))
                                     .arg(read.alphaDropped)
                                     .arg(read.gamutMapped)
                                     .arg(described(c))));
        }
    }
}

void TestColorText::fractionalCaptionsReadBackAsShown()
{
    // A drag leaves captions such as "12.5", which the swatch shows rounded halves to even.
    const ColorState dragged(ChannelCaptions {QStringLiteral("12.5"), QStringLiteral("13.5"), QStringLiteral("254.5")});
    // The captions round to 12, 14 and 254, and each notation's copy has to read back as those
    // three, whether it writes the fractions or the rounded numbers.
    for (int n = 0; n < kNotationCount; ++n) {
        const QString text = *clipboardText(*notationAt(n), dragged);
        const ColorTextReading read = readColorText(text);
        QVERIFY2(read.ok(), qPrintable(text));
        QCOMPARE(described(read.channels), described(dragged.channels()));
    }
}

void TestColorText::agreesWithReference()
{
    // Every row must agree with the CSS mapping worked out over the reference's conversions; culori's
    // own mapping searches the chroma by another path and may end up to a step away.
    struct Tally
    {
        int rows = 0;
        int agreeing = 0;
        int mapped = 0;
        // Kept for the report only; a row that differs from culori's own mapping by a single step
        // does not fail.
        int agreeingWithCulori = 0;
        // Measured before rounding, in steps of 1/255, so drift shows up while the bytes still
        // agree.
        double largestDifference = 0;
        int largestCuloriSteps = 0;
    };
    QMap<QString, Tally> tallies;
    QStringList disagreements;
    for (const auto &row : kColorTextRows) {
        const ColorTextReading read = readColorText(QString::fromUtf8(row.text));
        // The first row of a syntax creates its tally with all counts at zero.
        Tally &tally = tallies[QString::fromUtf8(row.syntax)];
        ++tally.rows;
        // Both sides must accept the text or both refuse it. A text refused by both counts as
        // agreeing, and its channels are not compared.
        bool agrees = read.ok() == row.ok;
        bool agreesWithCulori = agrees;
        if (agrees && row.ok) {
            const std::array<int, 3> ours {read.channels.red, read.channels.green, read.channels.blue};
            const std::array<double, 3> css {row.red, row.green, row.blue};
            const std::array<double, 3> culori {row.culoriRed, row.culoriGreen, row.culoriBlue};
            const std::array<double, 3> unrounded {read.srgb.red, read.srgb.green, read.srgb.blue};
            // The flags must match as well as the channels; both verdicts start from them and can
            // only turn false in the loop.
            agrees = read.alphaDropped == row.alphaDropped && read.gamutMapped == row.gamutMapped;
            agreesWithCulori = agrees;
            for (size_t i = 0; i < 3; ++i) {
                agrees = agrees && byteAgrees(ours[i], css[i]);
                agreesWithCulori = agreesWithCulori && byteAgrees(ours[i], culori[i]);
                tally.largestDifference = std::max(tally.largestDifference, std::abs(unrounded[i] - css[i]) * 255);
                // Culori's channel is rounded halves up to a byte here, without the allowance for
                // rounding edges that byteAgrees makes.
                const int steps = std::abs(ours[i] - int(std::floor(culori[i] * 255 + 0.5)));
                tally.largestCuloriSteps = std::max(tally.largestCuloriSteps, steps);
                // One step from culori's mapping is tolerated; two or more fail the row even if it
                // matches the CSS values.
                if (steps > 1)
                    agrees = false;
            }
            // The flag adds 1 or 0.
            tally.mapped += read.gamutMapped;
        }
        tally.agreeing += agrees;
        tally.agreeingWithCulori += agreesWithCulori;
        if (!agrees)
            disagreements.append(
                QStringLiteral("%1: ours %2 %3 (alpha %4, mapped %5), reference %6 %7 %8 %9 (%10, %11)")
                    .arg(QString::fromUtf8(row.text), read.ok() ? QStringLiteral("ok") : QStringLiteral("refused"),
                        described(read.channels))
                    .arg(read.alphaDropped)
                    .arg(read.gamutMapped)
                    .arg(row.ok ? QStringLiteral("ok") : QStringLiteral("refused"))
                    .arg(row.red * 255)
                    .arg(row.green * 255)
                    .arg(row.blue * 255)
                    .arg(row.alphaDropped)
                    .arg(row.gamutMapped));
    }
    for (auto t = tallies.cbegin(); t != tallies.cend(); ++t)
        qInfo("%-8s %4d of %4d agree (largest difference %.4f of a step); %3d mapped; culori's toGamut: %4d of %4d, "
              "at most %d step apart",
            qPrintable(t.key()), t->agreeing, t->rows, t->largestDifference, t->mapped, t->agreeingWithCulori, t->rows,
            t->largestCuloriSteps);
    // first() must not be asked for more lines than there are, hence the minimum; beyond 20 the
    // rest are only counted.
    for (const QString &line : std::as_const(disagreements).first(std::min<qsizetype>(disagreements.size(), 20)))
        qWarning("%s", qPrintable(line));
    // Checked last, so that the tallies and the differing rows are printed before the test fails.
    QCOMPARE(disagreements.size(), 0);
}

void TestColorText::readsForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<bool>("alphaDropped");
    QTest::addColumn<bool>("gamutMapped");
    // clang-format off
    QTest::newRow("plain hex digits") << "3A6EA5" << "58 110 165" << false << false;
    QTest::newRow("plain hex, lower case, blanks around") << "  3a6ea5\n" << "58 110 165" << false << false;
    QTest::newRow("0x and six digits") << "0x3A6EA5" << "58 110 165" << false << false;
    // Read from the left, A5 is blue 165, 6E is green 110 and 3A is red 58.
    QTest::newRow("BASIC hex is blue first") << "&HA56E3A&" << "58 110 165" << false << false;
    // The missing leading digits count as zero, so FF is the lowest byte, which is red in this
    // form.
    QTest::newRow("BASIC hex, short, no closing &") << "&hff" << "255 0 0" << false << false;
    QTest::newRow("three numbers, blanks") << "58 110 165" << "58 110 165" << false << false;
    QTest::newRow("three numbers, commas") << "58,110,165" << "58,110,165" << false << false;
    QTest::newRow("decimal list halves to even") << "12.5, 13.5, 0" << "12 14 0" << false << false;
    // Together with the next row this fixes that the two spellings round differently: 12.5 gives
    // 12 here and 13 in the CSS form.
    QTest::newRow("program's RGB() halves to even") << "RGB(12.5,13.5,0)" << "12 14 0" << false << false;
    QTest::newRow("CSS rgb() halves up") << "rgb(12.5 13.5 0)" << "13 14 0" << false << false;
    QTest::newRow("hex list") << "0x3A, 0x6E, 0xA5" << "58 110 165" << false << false;
    QTest::newRow("six letters a to f are hex") << "facade" << "250 202 222" << false << false;
    QTest::newRow("name in capitals") << "SteelBlue" << "70 130 180" << false << false;
    QTest::newRow("grey spelled with e") << "darkslategrey" << "47 79 79" << false << false;
    QTest::newRow("lightgrey spelled with a") << "lightgray" << "211 211 211" << false << false;
    QTest::newRow("rebeccapurple") << "rebeccapurple" << "102 51 153" << false << false;
    QTest::newRow("transparent is black without alpha") << "transparent" << "0 0 0" << true << false;
    // Each digit is doubled, so the alpha is 88 in hex; it is below opaque and is reported as
    // dropped.
    QTest::newRow("#rgba") << "#f008" << "255 0 0" << true << false;
    QTest::newRow("#rrggbbaa opaque keeps nothing back") << "#3A6EA5FF" << "58 110 165" << false << false;
    QTest::newRow("rgba() legacy alpha") << "rgba(58, 110, 165, 0.5)" << "58 110 165" << true << false;
    // Half of 255 is 127.5, which CSS rounding takes up to 128.
    QTest::newRow("percent channels") << "rgb(100% 50% 0%)" << "255 128 0" << false << false;
    QTest::newRow("none channel") << "rgb(none 110 165)" << "0 110 165" << false << false;
    QTest::newRow("rgb() clamps, no mapping") << "rgb(300 -20 128)" << "255 0 128" << false << false;
    QTest::newRow("hue in turns") << "hsl(0.5turn 100% 50%)" << "0 255 255" << false << false;
    QTest::newRow("hue in grad") << "hsl(200grad 100% 50%)" << "0 255 255" << false << false;
    QTest::newRow("hue in radians") << "hsl(3.14159265rad 100% 50%)" << "0 255 255" << false << false;
    // White and black add up to 120%, so the grey is 60 / 120 of full, 127.5, rounded up to 128.
    QTest::newRow("hwb grey of its proportion") << "hwb(0 60% 60%)" << "128 128 128" << false << false;
    QTest::newRow("unclosed function closed by the end") << "rgb(1 2 3" << "1 2 3" << false << false;
    QTest::newRow("oklch far outside sRGB") << "oklch(70% 0.4 150)" << "0 194 72" << false << true;
    QTest::newRow("display-p3 red outside sRGB") << "color(display-p3 1 0 0)" << "255 11 12" << false << true;
    // White lies on the edge of sRGB, so it must not be reported as mapped.
    QTest::newRow("lab white") << "lab(100 0 0)" << "255 255 255" << false << false;
    // clang-format on
}

void TestColorText::readsForms()
{
    QFETCH(QString, text);
    QFETCH(QString, channels);
    QFETCH(bool, alphaDropped);
    QFETCH(bool, gamutMapped);
    const ColorTextReading read = readColorText(text);
    QCOMPARE(read.error, ColorTextError::None);
    // Expected channels may be written with commas or blanks; commas become blanks here to match
    // what described returns.
    QCOMPARE(described(read.channels), channels.replace(u',', u' '));
    QCOMPARE(read.alphaDropped, alphaDropped);
    QCOMPARE(read.gamutMapped, gamutMapped);
}

void TestColorText::refusesWithReason_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ColorTextError>("error");
    using E = ColorTextError;
    // clang-format off
    QTest::newRow("blanks only") << " \t " << E::Empty;
    QTest::newRow("unknown word") << "blurple" << E::UnknownName;
    QTest::newRow("unknown function") << "cmyk(0 0 0 0)" << E::UnknownFunction;
    QTest::newRow("unknown space") << "color(rec9999 1 0 0)" << E::UnknownColorSpace;
    QTest::newRow("five hex digits") << "#12345" << E::BadHexDigits;
    QTest::newRow("not hex digits") << "#ggg" << E::BadHexDigits;
    QTest::newRow("hex list with a long item") << "0x3A, 0x6E, 0xA55" << E::BadHexDigits;
    QTest::newRow("two components") << "rgb(1 2)" << E::ComponentCount;
    QTest::newRow("two alphas") << "rgb(1 2 3 / 0.5 / 1)" << E::ComponentCount;
    QTest::newRow("angle for a channel") << "rgb(10deg 0 0)" << E::BadComponent;
    QTest::newRow("percentage for a hue") << "hsl(10% 50% 50%)" << E::BadComponent;
    // The word none is accepted between blanks, as a row of readsForms shows, but not in the comma
    // form.
    QTest::newRow("none between commas") << "rgb(none, 0, 0)" << E::BadComponent;
    QTest::newRow("numbers and percentages between commas") << "rgb(1, 2%, 3)" << E::BadComponent;
    QTest::newRow("hwb has no comma form") << "hwb(10, 20%, 30%)" << E::BadComponent;
    QTest::newRow("infinity is no number") << "rgb(inf 0 0)" << E::BadComponent;
    // A plain list is refused where CSS rgb() would clamp the 300 to 255.
    QTest::newRow("plain list above 255") << "58 300 165" << E::OutOfRange;
    // Finite as written, but beyond what the conversions to sRGB can carry.
    QTest::newRow("lab axis too large") << "lab(50 1e300 0)" << E::BadComponent;
    QTest::newRow("lch chroma too large") << "lch(50 1e300 30)" << E::BadComponent;
    QTest::newRow("oklab axes too large") << "oklab(0.5 1e300 1e300)" << E::BadComponent;
    QTest::newRow("a sentence") << "my colour is blue" << E::NotAColor;
    // Four digits without a # are taken neither as short hex nor as a list.
    QTest::newRow("one number") << "1234" << E::NotAColor;
    // clang-format on
}

void TestColorText::refusesWithReason()
{
    QFETCH(QString, text);
    QFETCH(ColorTextError, error);
    QCOMPARE(readColorText(text).error, error);
}

// Runs with a QCoreApplication and no GUI, so tests here cannot use widgets or windows.
QTEST_GUILESS_MAIN(TestColorText)
#include "tst_colortext.moc"
