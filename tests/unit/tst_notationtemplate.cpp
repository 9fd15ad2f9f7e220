// SPDX-License-Identifier: MIT
// The notation the user writes: its fields filled, its braces escaped or left as written, the
// templates refused, and how the settings file keeps one.
#include "mixer/notation.h"
#include "mixer/notationtemplate.h"

#include <QTest>

using namespace tintavo;

// Checks a notation template on its way from typed text to clipboard and settings file.
// expandNotationTemplate fills the fields from a colour's channels, and its output is also
// compared with clipboardText over a grid of colours. notationTemplateProblem decides which texts
// are refused. storedNotationTemplate and notationTemplateFromStored are a pair: what the first
// writes the second must read back, even after the file has trimmed it and passed it through
// UTF-8. Values that cannot be used come back as the default template.
class TestNotationTemplate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void expands_data();
    void expands();
    void writesWhatTheFixedNotationsWrite();
    void problems_data();
    void problems();
    void fromStored_data();
    void fromStored();
    void storedFormReadsBack();
    void acceptedTemplateSurvivesTheFile_data();
    void acceptedTemplateSurvivesTheFile();
};

// clang-format off
void TestNotationTemplate::expands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("decimals") << "{r}, {g}, {b}" << 58 << 110 << 165 << "58, 110, 165";
    QTest::newRow("ARGB literal, upper-case hex") << "0xFF{RR}{GG}{BB}" << 58 << 110 << 165 << "0xFF3A6EA5";
    QTest::newRow("lower-case hex") << "#{rr}{gg}{bb}" << 58 << 110 << 165 << "#3a6ea5";
    // The case of the field's name sets the case of its digits, and small values are padded: 0 is
    // 00, 15 is 0f, 16 is 10.
    QTest::newRow("hex keeps two digits") << "{RR}{gg}{BB}" << 0 << 15 << 16 << "000f10";
    QTest::newRow("HSL") << "{h} {s}% {l}%" << 58 << 110 << 165 << "210.8 48% 43.7%";
    // HSV has its own saturation field, as it differs from that of HSL: 107/165 = 64.8% here,
    // against 107/223 = 48% in the row above. The hue is the same in both.
    QTest::newRow("HSV") << "{h} {sv}% {v}%" << 58 << 110 << 165 << "210.8 64.8% 64.7%";
    QTest::newRow("HSV, a vivid green") << "{h} {sv} {v}" << 12 << 200 << 7 << "118.4 96.5 78.4";
    // White and black are where a saturation formula divides by zero: HSL's divisor is 0 for both,
    // HSV's for black. The fields must still give 0.
    QTest::newRow("white has no saturation") << "{sv} {v} {s} {l}" << 255 << 255 << 255 << "0 100 0 100";
    QTest::newRow("black has no saturation") << "{sv} {v} {s} {l}" << 0 << 0 << 0 << "0 0 0 0";
    QTest::newRow("OKLCH") << "{L} {C} {H}" << 58 << 110 << 165 << "52.8 0.10358 251.54";
    QTest::newRow("a grey's hues are 0") << "{h} {H} {C}" << 127 << 127 << 127 << "0 0 0";
    QTest::newRow("names are case-sensitive") << "{L}/{l} {H}/{h}" << 58 << 110 << 165 << "52.8/43.7 251.54/210.8";
    QTest::newRow("a field twice") << "{r}{r}" << 7 << 0 << 0 << "77";
    QTest::newRow("doubled braces are braces") << "{{r}} is {r}" << 58 << 0 << 0 << "{r} is 58";
    // Read from the left, the first two braces make one brace, {r} becomes 58, and the last two
    // make the closing brace.
    QTest::newRow("a field in escaped braces") << "{{{r}}}" << 58 << 0 << 0 << "{58}";
    QTest::newRow("unknown fields as written") << "{x} {R} {} { r }" << 58 << 0 << 0 << "{x} {R} {} { r }";
    // An opening brace that starts no known field is copied alone and reading goes on right after
    // it, so the {r} inside is still found. The last brace is then a lone one and stays.
    QTest::newRow("a field inside an unknown one") << "{a{r}}" << 58 << 0 << 0 << "{a58}";
    QTest::newRow("an unclosed brace") << "{r" << 58 << 0 << 0 << "{r";
    QTest::newRow("a lone closing brace") << "r} {g}" << 58 << 1 << 0 << "r} 1";
    QTest::newRow("a tab kept") << "{r}\t{g}" << 58 << 110 << 0 << "58\t110";
    QTest::newRow("no fields") << "colour" << 58 << 110 << 165 << "colour";
    // 300 counts as 255 and -5 as 0, so a hex field cannot grow past two digits or show a sign.
    QTest::newRow("channels beyond the ends are clamped") << "{r} {g} {RR}" << 300 << -5 << 0 << "255 0 FF";
}
// clang-format on

void TestNotationTemplate::expands()
{
    QFETCH(QString, text);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QString, expanded);
    QCOMPARE(expandNotationTemplate(text, Channels {red, green, blue}), expanded);
}

// The fields are written as the fixed notations write them, so that a template spelling one of
// them out copies the same text (and pastes back). A grey's oklch() hue is "none", the field's 0.
void TestNotationTemplate::writesWhatTheFixedNotationsWrite()
{
    const struct
    {
        Notation notation;
        const char *text;
    } spelled[] = {
        {Notation::HtmlHex, "#{RR}{GG}{BB}"},
        {Notation::BasicHex, "&H{BB}{GG}{RR}&"},
        {Notation::Decimals, "{r}, {g}, {b}"},
        {Notation::CssRgb, "rgb({r} {g} {b})"},
        {Notation::CssHsl, "hsl({h} {s}% {l}%)"},
        {Notation::CssOklch, "oklch({L}% {C} {H})"},
    };
    // Counts the comparisons made, so that the test cannot pass with its loops empty or nearly
    // everything skipped.
    int compared = 0;
    // The steps give 52 reds, 37 greens and 29 blues, 55,796 colours. The different starts and
    // steps mix the channels' values without running through all 16 million colours.
    for (int red = 0; red < 256; red += 5) {
        for (int green = 1; green < 256; green += 7) {
            for (int blue = 2; blue < 256; blue += 9) {
                const ColorState color(Channels {red, green, blue});
                for (const auto &[notation, text] : spelled) {
                    // The dereference relies on clipboardText having a text for the six notations
                    // in the table.
                    const QString fixed = *clipboardText(notation, color);
                    // The fixed text ends in "none" for a grey where the {H} field writes 0, so
                    // the two differ by design and the pair is left out.
                    if (fixed.endsWith(QLatin1String(" none)")))
                        continue;
                    const QString expanded = expandNotationTemplate(QString::fromLatin1(text), color.channels());
                    // A plain comparison keeps the large loop cheap and lets the failure name the
                    // template. QFAIL leaves the test at the first mismatch.
                    if (expanded != fixed)
                        QFAIL(qPrintable(QStringLiteral("%1 gave %2, not %3").arg(text, expanded, fixed)));
                    ++compared;
                }
            }
        }
    }
    // Six templates over 55,796 colours make 334,776 pairs before the greys are taken out, so this
    // bound leaves ample room.
    QVERIFY(compared > 100000);
}

// clang-format off
void TestNotationTemplate::problems_data()
{
    QTest::addColumn<QString>("text");
    // The enum travels as an int, which a test column can hold without registering a type.
    QTest::addColumn<int>("problem");
    QTest::newRow("a template") << "{r}, {g}, {b}" << int(TemplateProblem::None);
    QTest::newRow("empty") << "" << int(TemplateProblem::Empty);
    QTest::newRow("blanks are a template") << "  " << int(TemplateProblem::None);
    // This row and the next fix the limit as inclusive: the maximum length passes and one more
    // character is refused.
    QTest::newRow("the longest") << QString(kMaxNotationTemplateLength, u'x') << int(TemplateProblem::None);
    QTest::newRow("one longer") << QString(kMaxNotationTemplateLength + 1, u'x') << int(TemplateProblem::TooLong);
    QTest::newRow("a line break") << "{r}\n{g}" << int(TemplateProblem::ControlCharacter);
    QTest::newRow("a carriage return") << "{r}\r" << int(TemplateProblem::ControlCharacter);
    QTest::newRow("delete") << "\x7f" << int(TemplateProblem::ControlCharacter);
    QTest::newRow("a tab is allowed") << "{r}\t{g}" << int(TemplateProblem::None);
    QTest::newRow("a next line of the upper controls") << "{r}\u0085{g}" << int(TemplateProblem::ControlCharacter);
    QTest::newRow("a line separator") << "{r}\u2028{g}" << int(TemplateProblem::ControlCharacter);
    QTest::newRow("a paragraph separator") << "{r}\u2029" << int(TemplateProblem::ControlCharacter);
    // The half brings the text to exactly the maximum length, so the length check passes and the
    // refusal comes from the unpaired surrogate, which UTF-8 cannot encode.
    QTest::newRow("a pair's half cut off at the end") << QString(kMaxNotationTemplateLength - 1, u'x') + QChar(0xd83d)
        << int(TemplateProblem::Unstorable);
    QTest::newRow("a pair's second half alone") << QString(QChar(0xde00)) + "{r}" << int(TemplateProblem::Unstorable);
    // Reading bytes that are not UTF-8 yields this same character, so a stored template holding it
    // could not be told from a damaged one.
    QTest::newRow("a replacement character") << "{r}\uFFFD" << int(TemplateProblem::Unstorable);
    QTest::newRow("a whole pair") << "{r} \U0001F600" << int(TemplateProblem::None);
    QTest::newRow("letters of other scripts") << "色 {r} é" << int(TemplateProblem::None);
}
// clang-format on

void TestNotationTemplate::problems()
{
    QFETCH(QString, text);
    QFETCH(int, problem);
    QCOMPARE(int(notationTemplateProblem(text)), problem);
}

// clang-format off
void TestNotationTemplate::fromStored_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the key is missing
    QTest::addColumn<QString>("notationTemplate");
    const QString byDefault = defaultNotationTemplate();
    QTest::newRow("missing") << QVariant() << byDefault;
    QTest::newRow("quoted") << QVariant("\"{r}, {g}\"") << "{r}, {g}";
    QTest::newRow("quoted keeps its blanks") << QVariant("\" {r} \"") << " {r} ";
    QTest::newRow("written by hand, no quotes") << QVariant("{r}/{g}") << "{r}/{g}";
    // One pair of quotes is taken off, the outermost. The inner pair belongs to the template.
    QTest::newRow("quotes within kept") << QVariant("\"\"{r}\"\"") << "\"{r}\"";
    // A single character is both first and last, so it must not be taken for a pair of quotes.
    QTest::newRow("a lone quote is the template") << QVariant("\"") << "\"";
    QTest::newRow("empty") << QVariant("") << byDefault;
    QTest::newRow("empty quotes") << QVariant("\"\"") << byDefault;
    // A stored value meets the same rules as a typed one, and a refused one gives the default
    // instead of a shortened text.
    QTest::newRow("too long") << QVariant(QString(kMaxNotationTemplateLength + 1, u'x')) << byDefault;
    QTest::newRow("a control character") << QVariant("{r}\x01") << byDefault;
    QTest::newRow("bytes that were no UTF-8") << QVariant(QStringLiteral("{r}\uFFFD")) << byDefault;
}
// clang-format on

void TestNotationTemplate::fromStored()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, notationTemplate);
    // An invalid variant stands for a missing key and becomes an empty optional, which keeps it
    // apart from a key stored with an empty value.
    QCOMPARE(notationTemplateFromStored(stored.isValid() ? std::optional(stored.toString()) : std::nullopt),
        notationTemplate);
}

// The samples are texts that trimming or taking off quotes could damage: blanks at the ends,
// quotes of their own, a lone quote. The one made of quotes at the maximum length shows that the
// limit applies to the template, not to its longer stored form.
void TestNotationTemplate::storedFormReadsBack()
{
    // The file trims a value's blanks: what is stored must come back whole once trimmed.
    for (const QString &text : {QStringLiteral(" {r} "), QStringLiteral("\"{r}\""), QStringLiteral("\""),
             QStringLiteral("{{}} \t"), QString(kMaxNotationTemplateLength, u'"')})
        QCOMPARE(notationTemplateFromStored(storedNotationTemplate(text).trimmed()), text);
}

void TestNotationTemplate::acceptedTemplateSurvivesTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a whole pair") << QStringLiteral("{r} \U0001F600");
    QTest::newRow("a pair's half") << QString(kMaxNotationTemplateLength - 1, u'x') + QChar(0xd83d);
    QTest::newRow("a replacement character") << QStringLiteral("{r}\uFFFD");
}

void TestNotationTemplate::acceptedTemplateSurvivesTheFile()
{
    // What the dialog lets the user keep is read back at the next start as it was written, through
    // the file's UTF-8; anything it could not keep so is refused there, never lost at the start.
    QFETCH(QString, text);
    // A refused text has nothing to keep, so its row passes here. The problems test is what pins
    // down which texts are refused.
    if (notationTemplateProblem(text) != TemplateProblem::None)
        return;
    // Repeats what the file does to a value: encoded as UTF-8, decoded, then trimmed.
    const QString read = QString::fromUtf8(storedNotationTemplate(text).toUtf8()).trimmed();
    QCOMPARE(notationTemplateFromStored(read), text);
}

QTEST_APPLESS_MAIN(TestNotationTemplate)
#include "tst_notationtemplate.moc"
