// SPDX-License-Identifier: MIT
#include "mixer/colortext.h"

#include "core/namedcolortable.h"
#include "core/numtext.h"
#include "mixer/colortextparts.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <variant>

namespace tintavo {

namespace {

using namespace colortext;

// Channels on the scale of 0 to 255, not yet rounded: rgb()'s numbers stay exactly as written, so
// "rgb(12.5 0 0)" rounds from 12.5 itself and not from 12.5 / 255 * 255.
struct Levels
{
    // Unclamped levels are allowed here: "rgb(300 0 0)" arrives as 300, and finished() brings it
    // down to 255.
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The two rules differ on exact halves: 12.5 becomes 13 with HalfUp and 12 with HalfEven.
enum class Rounding { HalfUp, HalfEven };

// Scales channels of 0 to 1 up to the levels finished() expects, still unrounded.
Levels levelsOf(const RgbChannels &srgb)
{
    return {srgb.red * 255, srgb.green * 255, srgb.blue * 255};
}

// The last step of every successful reading. It clamps first, then derives both results from the
// same clamped levels: the bytes by rounding, the srgb fractions by dividing by 255. So srgb keeps
// what the bytes lose: a level of 12.5 gives byte 13 or 12, but 12.5 / 255 in srgb. The alpha only
// sets the flag and does not blend the colour.
ColorTextReading finished(const Levels &levels, double alpha, Rounding rounding)
{
    ColorTextReading r;
    const auto byte = [rounding](double v) {
        v = std::clamp(v, 0.0, 255.0);
        return int(rounding == Rounding::HalfEven ? roundHalfEven(v) : std::floor(v + 0.5));
    };
    const Levels in {
        std::clamp(levels.red, 0.0, 255.0), std::clamp(levels.green, 0.0, 255.0), std::clamp(levels.blue, 0.0, 255.0)};
    r.channels = {byte(in.red), byte(in.green), byte(in.blue)};
    r.srgb = {in.red / 255, in.green / 255, in.blue / 255};
    r.alphaDropped = alpha < 1;
    return r;
}

// A colour of a space wider than sRGB, given in linear sRGB that may lie outside 0 to 1, and in
// OKLab: as written for oklab() and oklch(), so that a lightness of 1 stays exactly 1.
ColorTextReading finishedWide(const RgbChannels &linear, const OklabColor &lab, double alpha)
{
    // Components so large that the conversion overflowed ("lab(50 1e300 0)") would round from NaN.
    if (!std::isfinite(linear.red) || !std::isfinite(linear.green) || !std::isfinite(linear.blue)
        || !std::isfinite(lab.lightness) || !std::isfinite(lab.a) || !std::isfinite(lab.b)) {
        ColorTextReading r;
        r.error = Failure::BadComponent;
        return r;
    }
    // Kept apart from the result because the flag below must judge the colour as it was before any
    // mapping.
    const RgbChannels srgb = encoded(linear);
    RgbChannels result = srgb;
    // At or beyond white and black the chroma no longer counts: "oklab(1 0.3 0)" gives plain
    // white. These cases come before the gamut test, so that matrix noise such as 1.0000001 in a
    // channel never starts a mapping.
    if (lab.lightness >= 1)
        result = {1, 1, 1};
    else if (lab.lightness <= 0)
        result = {0, 0, 0};
    else if (!inGamut(srgb))
        result = mappedIntoSrgb(lab);
    ColorTextReading r = finished(levelsOf(result), alpha, Rounding::HalfUp);
    // Judged from the unmapped colour, since the result itself lies within 0 to 1. An overshoot
    // smaller than half a step is still mapped, but not reported.
    r.gamutMapped = visiblyOutside(srgb);
    return r;
}

// A reading that carries only its error; channels, srgb and the flags keep their defaults.
ColorTextReading failed(Failure why)
{
    ColorTextReading r;
    r.error = why;
    return r;
}

// The digits must have passed allHex() first, because a failed conversion is not reported here.
double hexValue(QStringView digits)
{
    return double(digits.toInt(nullptr, 16));
}

// Takes the digits without their "#" or "0x". It tests the characters before the length, but both
// faults give the same error.
ColorTextReading hexColor(QStringView digits)
{
    if (!allHex(digits))
        return failed(Failure::BadHexDigits);
    const qsizetype n = digits.size();
    if (n == 3 || n == 4) {
        // Doubling a hexadecimal digit is multiplying by 17: "3" stands for "33", which is 3 * 17
        // = 51, and "f" gives 255.
        const auto doubled = [&](int i) { return hexValue(digits.sliced(i, 1)) * 17; };
        return finished({doubled(0), doubled(1), doubled(2)}, n == 4 ? doubled(3) / 255 : 1.0, Rounding::HalfUp);
    }
    if (n == 6 || n == 8) {
        // Here i counts channels, not characters: in "3a6ea5" pair(1) reads the two digits from
        // position 2, "6e", which is 110.
        const auto pair = [&](qsizetype i) { return hexValue(digits.sliced(2 * i, 2)); };
        return finished({pair(0), pair(1), pair(2)}, n == 8 ? pair(3) / 255 : 1.0, Rounding::HalfUp);
    }
    return failed(Failure::BadHexDigits);
}

// Built on the first call and kept for the rest of the run. The keys are lower case, so a caller
// must lower the name before looking it up.
const QHash<QString, Channels> &namedColors()
{
    static const QHash<QString, Channels> names = [] {
        QHash<QString, Channels> n;
        const NamedColorTable table;
        for (int k = 0; k < NamedColorTable::kCount; ++k) {
            const ColorRecord &r = table[k];
            const Channels c {r.red, r.green, r.blue};
            QString name = r.colorName.toLower();
            // Must come before the replacement below, which changes name in place; otherwise only
            // one spelling of a grey would be stored.
            n.insert(name, c);
            // CSS takes both spellings of every grey.
            if (name.contains(u"gray"))
                n.insert(name.replace(QStringLiteral("gray"), QStringLiteral("grey")), c);
            else if (name.contains(u"grey"))
                n.insert(name.replace(QStringLiteral("grey"), QStringLiteral("gray")), c);
        }
        n.insert(QStringLiteral("rebeccapurple"), {0x66, 0x33, 0x99});
        return n;
    }();
    return names;
}

ColorTextReading namedColor(const QString &name)
{
    // Black with alpha 0, so the reading succeeds and reports the dropped alpha.
    if (name == u"transparent")
        return finished({}, 0, Rounding::HalfUp);
    const auto found = namedColors().constFind(name);
    if (found == namedColors().constEnd())
        return failed(Failure::UnknownName);
    return finished({double(found->red), double(found->green), double(found->blue)}, 1, Rounding::HalfUp);
}

// Reads name(inside) in stages: recognise the function, split and check the list through
// arguments(), then turn each component into a number with the scale of its function. rgb(), hsl()
// and hwb() go straight to finished(). color() and the Lab family can leave sRGB and go through
// finishedWide(), which does the gamut mapping. Both name and inside must be in lower case
// already.
ColorTextReading functionColor(QStringView name, QStringView inside, Rounding rounding)
{
    const bool rgb = name == u"rgb" || name == u"rgba";
    const bool hsl = name == u"hsl" || name == u"hsla";
    std::optional<QStringView> space;
    if (name == u"color") {
        // The space is the first word, the three channels follow it.
        const QList<QStringView> all = splitAtBlanks(inside);
        if (all.isEmpty())
            return failed(Failure::ComponentCount);
        space = all.front();
        // The word is a view into inside, so the difference of the two pointers is its offset. For
        // "srgb 1 0 0" this leaves " 1 0 0", the same shape as the list of any other function.
        inside = inside.sliced(space->data() - inside.data() + space->size());
    } else if (!rgb && !hsl && name != u"hwb" && name != u"lab" && name != u"lch" && name != u"oklab"
        && name != u"oklch") {
        return failed(Failure::UnknownFunction);
    }
    // Commas are accepted for rgb() and hsl() only. Success means exactly three channels, which
    // the indexing below relies on.
    const auto parsed = arguments(inside, rgb || hsl, 3);
    if (const Failure *why = std::get_if<Failure>(&parsed))
        return failed(*why);
    const Arguments &args = std::get<Arguments>(parsed);
    const Component &c0 = args.channels[0];
    const Component &c1 = args.channels[1];
    const Component &c2 = args.channels[2];
    const double alpha = opacity(args.alpha);
    const auto bad = [] { return failed(Failure::BadComponent); };

    if (rgb) {
        // A percentage counts against 255, so 50% is 127.5; a plain number passes unchanged.
        const auto v0 = scalar(c0, 255), v1 = scalar(c1, 255), v2 = scalar(c2, 255);
        if (!v0 || !v1 || !v2)
            return bad();
        // The legacy form takes all numbers or all percentages.
        if (args.legacy && (c0.kind != c1.kind || c1.kind != c2.kind))
            return bad();
        // No clamping is needed here, since finished() does it.
        return finished({*v0, *v1, *v2}, alpha, rounding);
    }
    if (hsl || name == u"hwb") {
        // A percentage comes back from scalar() as a fraction already, 50% as 0.5, while a plain
        // 50 comes back as 50. That is why fraction() below looks at the kind again before
        // dividing.
        const auto h = hue(c0), v1 = scalar(c1, 1), v2 = scalar(c2, 1);
        if (!h || !v1 || !v2 || (args.legacy && (c1.kind != Kind::Percent || c2.kind != Kind::Percent)))
            return bad();
        // A plain number stands for as many percent.
        const auto fraction = [](const Component &c, double v) { return c.kind == Kind::Number ? v / 100 : v; };
        const double x = std::clamp(fraction(c1, *v1), 0.0, 1.0);
        const double y = std::clamp(fraction(c2, *v2), 0.0, 1.0);
        if (hsl)
            return finished(levelsOf(hslToRgb({*h, x, y})), alpha, rounding);
        // Whiteness and blackness that fill the whole make a grey of their proportion.
        if (x + y >= 1)
            return finished(levelsOf({x / (x + y), x / (x + y), x / (x + y)}), alpha, rounding);
        const RgbChannels pure = hslToRgb({*h, 1, 0.5});
        // Scales the pure hue into the room that white and black leave, then lifts it by the
        // white. With 20% white and 30% black a channel of 1 becomes 1 * 0.5 + 0.2 = 0.7, and a
        // channel of 0 becomes 0.2.
        const auto mixed = [&](double v) { return v * (1 - x - y) + x; };
        return finished(levelsOf({mixed(pure.red), mixed(pure.green), mixed(pure.blue)}), alpha, rounding);
    }
    if (space) {
        // Values beyond 0 to 1 are let through, because they name colours outside the space's own
        // range and the gamut mapping deals with them.
        const auto v0 = scalar(c0, 1), v1 = scalar(c1, 1), v2 = scalar(c2, 1);
        if (!v0 || !v1 || !v2)
            return bad();
        const RgbChannels given {*v0, *v1, *v2};
        RgbChannels linear;
        // The space's name is checked only after its components, so an unknown space with two
        // channels reports the component count.
        if (*space == u"srgb")
            linear = decoded(given);
        else if (*space == u"srgb-linear")
            linear = given;
        else if (*space == u"display-p3")
            linear = linearSrgbOfDisplayP3(given);
        else
            return failed(Failure::UnknownColorSpace);
        return finishedWide(linear, linearSrgbToOklab(linear), alpha);
    }
    // Only lab, lch, oklab and oklch get this far, so two tests on the name tell them apart:
    // "oklch" passes both, "lab" neither.
    const bool ok = name.startsWith(u"ok");
    const bool polar = name.endsWith(u"ch");
    // Lightness runs to 100 in lab() and lch(), to 1 in oklab() and oklch(); 100% of a or b is 125
    // (0.4 in OKLab), 100% of chroma 150 (0.4).
    const double lightFull = ok ? 1 : 100;
    const auto lightness = scalar(c0, lightFull);
    const auto v1 = scalar(c1, ok ? 0.4 : polar ? 150 : 125);
    // In the polar forms the third component is a hue, so a percentage there is refused.
    const auto v2 = polar ? hue(c2) : scalar(c2, ok ? 0.4 : 125);
    if (!lightness || !v1 || !v2)
        return bad();
    // Lightness is clamped before the conversion, so "lab(120 0 0)" is read as lab(100 0 0).
    const double l = std::clamp(*lightness, 0.0, lightFull);
    double a = *v1;
    double b = *v2;
    if (polar) {
        // A negative chroma counts as 0; left alone, it would turn the colour to the opposite hue.
        const double chroma = std::max(*v1, 0.0);
        const double angle = *v2 * std::numbers::pi / 180;
        a = chroma * std::cos(angle);
        b = chroma * std::sin(angle);
    }
    // The OKLab forms hand over their own components. Lab and LCH have to derive them from the
    // converted colour, because the mapping works in OKLab.
    if (ok)
        return finishedWide(oklabToLinearSrgb({l, a, b}), {l, a, b}, alpha);
    const RgbChannels linear = linearSrgbOfLab(l, a, b);
    return finishedWide(linear, linearSrgbToOklab(linear), alpha);
}

// "3A6EA5", "0x3A6EA5", "0x3A, 0x6E, 0xA5", "58 110 165", "58,110,165", "12.5, 3, 4".
ColorTextReading plainColor(QStringView text)
{
    // Commas and blanks both separate here, in any mixture: "58, 110 165" gives the same three
    // words as "58 110 165".
    QList<QStringView> words;
    for (QStringView piece : text.split(u','))
        words.append(splitAtBlanks(piece));
    if (words.size() == 1) {
        QStringView word = words.front();
        if (word.startsWith(u"0x"))
            word = word.sliced(2);
        // A single word needs exactly six digits; the short forms and those with alpha need their
        // "#".
        if (word.size() == 6 && allHex(word))
            return hexColor(word);
        return failed(Failure::NotAColor);
    }
    // The commas are counted as well, because empty pieces leave no word behind: "58,110,165,"
    // still has three words but is refused.
    if (words.size() != 3 || text.count(u',') > 2 || words.contains(QStringView()))
        return failed(Failure::NotAColor);
    std::array<double, 3> value {};
    const bool hexList = words.front().startsWith(u"0x");
    for (int i = 0; i < 3; ++i) {
        if (hexList) {
            // The first word decides for all three. A later word without "0x" becomes an empty
            // view, which allHex() refuses, so "0x3a, 110, 165" fails.
            const QStringView digits = words[i].startsWith(u"0x") ? words[i].sliced(2) : QStringView();
            if (digits.size() > 2 || !allHex(digits))
                return failed(Failure::BadHexDigits);
            value[i] = hexValue(digits);
            continue;
        }
        const std::optional<double> v = cssNumber(words[i]);
        if (!v)
            return failed(Failure::NotAColor);
        // Unlike rgb(), which clamps, a plain list with a value such as 256 is refused.
        if (*v < 0 || *v > 255)
            return failed(Failure::OutOfRange);
        value[i] = *v;
    }
    return finished({value[0], value[1], value[2]}, 1, Rounding::HalfEven);
}

} // namespace

// Tries the forms by what marks them: "#", "&h", a parenthesis, letters alone, and last the plain
// numbers. The order matters, since each test assumes that the earlier ones have failed.
ColorTextReading readColorText(QStringView original)
{
    const QStringView trimmed = trimmedBlanks(original);
    if (trimmed.isEmpty())
        return failed(Failure::Empty);
    // The mixer copies "RGB(12.5,3,4)" in capitals from its captions, which it rounds halves to even.
    const Rounding rounding = trimmed.startsWith(u"RGB(") ? Rounding::HalfEven : Rounding::HalfUp;
    // The helpers know only lower-case letters, so the text is lowered once here, after the test
    // for the capital "RGB(". Every view taken from here on points into this string, which must
    // outlive them.
    const QString lower = trimmed.toString().toLower();
    const QStringView text(lower);

    if (text.startsWith(u'#'))
        return hexColor(text.sliced(1));
    if (text.startsWith(u"&h")) {
        // The packed colour in BASIC's hexadecimal, blue first: "&HA56E3A&".
        QStringView digits = text.sliced(2);
        // The closing "&" is optional.
        if (digits.endsWith(u'&'))
            digits.chop(1);
        if (digits.size() > 6 || !allHex(digits))
            return failed(Failure::BadHexDigits);
        // At most six digits fit an int. Fewer are read as if zeros stood before them, so "&hff"
        // is 0x0000ff.
        const Channels c = splitPacked(digits.toInt(nullptr, 16));
        return finished({double(c.red), double(c.green), double(c.blue)}, 1, Rounding::HalfUp);
    }
    const qsizetype open = text.indexOf(u'(');
    if (open >= 0) {
        const QStringView name = text.first(open);
        // The name must touch its parenthesis: "rgb (1 2 3)" has a blank in it and counts as no
        // colour, while an unknown name of letters and hyphens goes on and is reported as an
        // unknown function.
        const bool word = !name.isEmpty()
            && std::all_of(name.begin(), name.end(), [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-'; });
        if (!word)
            return failed(Failure::NotAColor);
        // As in a style sheet, the end of the text closes a function left open.
        const QStringView inside = text.sliced(open + 1);
        // Takes off one parenthesis at most; a second stays in the last component and makes it
        // fail.
        return functionColor(name, inside.endsWith(u')') ? inside.chopped(1) : inside, rounding);
    }
    // A name is one word of letters. "light blue" contains a blank, so it falls through to
    // plainColor() and is refused there.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'a' && c <= u'z'; })) {
        // Six letters a to f are a colour in hexadecimal, not a name: "facade", "accede".
        if (text.size() == 6 && allHex(text))
            return hexColor(text);
        return namedColor(lower);
    }
    return plainColor(text);
}

} // namespace tintavo
