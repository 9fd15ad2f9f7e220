// SPDX-License-Identifier: MIT
#include "mixer/colortextparts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tintavo::colortext {

// Cuts colour text into tokens and typed components, and holds the colour arithmetic for spaces
// wider than sRGB. A component list goes through arguments(), which splits it and has each word
// read by component(); scalar(), hue() and opacity() then turn the components into numbers once
// the caller knows their scale. The colour half converts Lab and Display P3 to linear sRGB and
// pulls colours outside the gamut back in by a search on OKLCH chroma. Words are views into the
// caller's text, which must outlive them, and letters are expected in lower case. The functions
// share no state.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Capitals are not accepted; the text has to be lowered first.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

// An empty text is refused, so a bare "#" or "0x" does not pass as digits.
bool allHex(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isHexDigit);
}

// Runs of blanks count as one separator, and blanks at the ends yield no empty words. An empty or
// blank text gives an empty list.
QList<QStringView> splitAtBlanks(QStringView text)
{
    QList<QStringView> parts;
    // Where the current word began, or -1 between words.
    qsizetype start = -1;
    // Goes one position past the end and treats it as a blank, so that a word touching the end is
    // closed too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || isBlank(text[i]);
        if (blank && start >= 0) {
            parts.append(text.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return parts;
}

// Uses the same blanks as splitAtBlanks(); other Unicode spaces stay and make the text fail later.
QStringView trimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A CSS number: an optional sign, digits with an optional fraction (or a fraction alone), an
// optional exponent. Stricter than toDouble(), which would also take "inf", "1." or "0x10".
std::optional<double> cssNumber(QStringView text)
{
    qsizetype i = 0;
    // Moves i over a run of digits and returns its length, so 0 means that none stood there.
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fraction = digits();
        // A point needs a digit after it: "1." is refused, ".5" is not.
        if (fraction == 0)
            return std::nullopt;
        mantissa += fraction;
    }
    // Catches a lone sign and words that do not start like a number.
    if (mantissa == 0)
        return std::nullopt;
    // Only a lower-case "e" is known here.
    if (i < text.size() && text[i] == u'e') {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    // Anything left over, such as the unit in "12px", makes the whole text no number.
    if (i != text.size())
        return std::nullopt;
    bool ok = false;
    // The form is settled by now; what can still fail is the size, as in "1e999".
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads one word by its ending: "none", a percent sign, an angle unit, or nothing for a plain
// number. Once a suffix matches, the rest must be a number, so "deg" alone fails.
std::optional<Component> component(QStringView text)
{
    if (text == u"none")
        return Component {Kind::None, 0};
    if (text.endsWith(u'%')) {
        const std::optional<double> v = cssNumber(text.chopped(1));
        return v ? std::optional(Component {Kind::Percent, *v}) : std::nullopt;
    }
    // Longest first: "grad" ends in "rad".
    static constexpr std::pair<const char16_t *, double> kUnits[]
        = {{u"grad", 360.0 / 400}, {u"turn", 360.0}, {u"deg", 1.0}, {u"rad", 180 / std::numbers::pi}};
    // Angles are stored in degrees: "0.5turn" becomes 180 and "100grad" becomes 90.
    for (const auto &[unit, degrees] : kUnits) {
        const QStringView suffix(unit);
        if (text.endsWith(suffix)) {
            const std::optional<double> v = cssNumber(text.chopped(suffix.size()));
            return v ? std::optional(Component {Kind::Angle, *v * degrees}) : std::nullopt;
        }
    }
    const std::optional<double> v = cssNumber(text);
    return v ? std::optional(Component {Kind::Number, *v}) : std::nullopt;
}

// "a b c / d" or, where `legacyAllowed`, "a, b, c, d"; `count` components before the alpha.
std::variant<Arguments, Failure> arguments(QStringView inside, bool legacyAllowed, int count)
{
    Arguments result;
    QList<QStringView> parts;
    std::optional<QStringView> alpha;
    // A single comma anywhere makes the list a legacy one, which may not use "/" for its alpha.
    if (inside.contains(u',')) {
        if (!legacyAllowed || inside.contains(u'/'))
            return Failure::BadComponent;
        result.legacy = true;
        for (QStringView piece : inside.split(u',')) {
            const QList<QStringView> inPiece = splitAtBlanks(piece);
            // Each piece between commas holds exactly one word, so "1,,2" and "1 2,3" both fail on
            // the count.
            if (inPiece.size() != 1)
                return Failure::ComponentCount;
            parts.append(inPiece.front());
        }
        // One component more than count is the alpha. It is taken off the list, so that the check
        // on the count below serves both forms.
        if (parts.size() == count + 1)
            alpha = parts.takeLast();
    } else {
        // Without a "/" the split gives one half, so halves[0] exists in either case.
        const QList<QStringView> halves = inside.split(u'/');
        if (halves.size() > 2)
            return Failure::ComponentCount;
        parts = splitAtBlanks(halves[0]);
        if (halves.size() == 2) {
            const QList<QStringView> alphaWords = splitAtBlanks(halves[1]);
            // A "/" with nothing after it is an error, not a missing alpha.
            if (alphaWords.size() != 1)
                return Failure::ComponentCount;
            alpha = alphaWords.front();
        }
    }
    if (parts.size() != count)
        return Failure::ComponentCount;
    for (QStringView word : parts) {
        const std::optional<Component> c = component(word);
        // Angles pass here even where no channel can be one, since this function does not know
        // what the channels mean; scalar() refuses them later.
        if (!c || (result.legacy && c->kind == Kind::None))
            return Failure::BadComponent;
        result.channels.append(*c);
    }
    if (alpha) {
        const std::optional<Component> c = component(*alpha);
        // Refusing an angle here is what allows opacity() to use the result of scalar() without
        // testing it.
        if (!c || c->kind == Kind::Angle || (result.legacy && c->kind == Kind::None))
            return Failure::BadComponent;
        result.alpha = c;
    }
    return result;
}

// A number, or a percentage of `full`; "none" is 0. nullopt for an angle.
std::optional<double> scalar(const Component &c, double full)
{
    switch (c.kind) {
    case Kind::Number:
        return c.value;
    case Kind::Percent:
        // 50% of 255 is 127.5, and 50% of 1 is 0.5.
        return c.value / 100 * full;
    case Kind::None:
        return 0.0;
    case Kind::Angle:
        break;
    }
    return std::nullopt;
}

// Degrees from an angle or a plain number; "none" is 0. nullopt for a percentage.
std::optional<double> hue(const Component &c)
{
    return c.kind == Kind::Percent ? std::nullopt : std::optional(c.value);
}

// A missing alpha is 1, while a written "none" is 0. The component must not be an angle, for which
// scalar() returns nothing; arguments() sees to that.
double opacity(const std::optional<Component> &alpha)
{
    return alpha ? std::clamp(*scalar(*alpha, 1.0), 0.0, 1.0) : 1.0;
}

// Channels outside 0 to 1 survive the curve with their sign, which the gamut tests depend on.
RgbChannels encoded(const RgbChannels &linear)
{
    return {linearToSrgb(linear.red), linearToSrgb(linear.green), linearToSrgb(linear.blue)};
}

RgbChannels decoded(const RgbChannels &srgb)
{
    return {srgbToLinear(srgb.red), srgbToLinear(srgb.green), srgbToLinear(srgb.blue)};
}

RgbChannels clipped(const RgbChannels &srgb)
{
    return {std::clamp(srgb.red, 0.0, 1.0), std::clamp(srgb.green, 0.0, 1.0), std::clamp(srgb.blue, 0.0, 1.0)};
}

// Both ends belong to the gamut. NaN fails the comparisons and so counts as outside.
bool inGamut(const RgbChannels &srgb)
{
    const auto in = [](double v) { return v >= 0 && v <= 1; };
    return in(srgb.red) && in(srgb.green) && in(srgb.blue);
}

// Outside by more than the half step that rounding to 0..255 takes in anyway.
bool visiblyOutside(const RgbChannels &srgb)
{
    // The two bounds differ in kind because halves round up: -0.5 still rounds to 0, but 255.5
    // would round to 256.
    const auto out = [](double v) { return v * 255 < -0.5 || v * 255 >= 255.5; };
    return out(srgb.red) || out(srgb.green) || out(srgb.blue);
}

// The result is not clipped, so that the caller can test it with inGamut().
RgbChannels srgbOfOklch(const OklchColor &lch)
{
    return encoded(oklabToLinearSrgb(oklchToOklab(lch)));
}

double distanceInOklab(const OklabColor &x, const OklabColor &y)
{
    return std::hypot(x.lightness - y.lightness, x.a - y.a, x.b - y.b);
}

// Brings a colour into sRGB by lowering its OKLCH chroma, lightness and hue kept, until clipping
// it moves it by less than a just noticeable difference; the clipped colour is the answer.
RgbChannels mappedIntoSrgb(const OklabColor &origin)
{
    OklchColor current = oklabToOklch(origin);
    const auto clippedDistance = [](const OklchColor &c, const RgbChannels &clip) {
        return distanceInOklab(oklchToOklab(c), linearSrgbToOklab(decoded(clip)));
    };
    RgbChannels clip = clipped(srgbOfOklch(current));
    // A colour only just outside is clipped at once, without a search.
    if (clippedDistance(current, clip) < kJustNoticeable)
        return clip;
    // Bisects the chroma between grey and the original. From a chroma of 0.3 it takes 12 halvings
    // at most to bring the interval under 0.0001.
    double low = 0;
    double high = current.chroma;
    // True as long as low is known to lie inside the gamut. After the first low that needed
    // clipping, each candidate is judged by its clipping distance alone.
    bool lowInGamut = true;
    while (high - low > kChromaPrecision) {
        current.chroma = (low + high) / 2;
        const RgbChannels candidate = srgbOfOklch(current);
        if (lowInGamut && inGamut(candidate)) {
            low = current.chroma;
            continue;
        }
        clip = clipped(candidate);
        const double distance = clippedDistance(current, clip);
        if (distance < kJustNoticeable) {
            // Close enough under the limit: more chroma would gain nothing that can be seen.
            if (kJustNoticeable - distance < kChromaPrecision)
                return clip;
            lowInGamut = false;
            low = current.chroma;
        } else {
            // Clipping would show at this chroma, so the answer lies below it.
            high = current.chroma;
        }
    }
    return clip;
}

// CIE Lab (D50) to linear sRGB: XYZ with the D50 white, adapted to D65 by Bradford's transform.
RgbChannels linearSrgbOfLab(double lightness, double a, double b)
{
    // The constants of the Lab curve. Their product is 8, the lightness at which the cubic part
    // gives way to the straight one.
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon = 216.0 / 24389;
    // The D50 white as XYZ, from its chromaticity x = 0.3457, y = 0.3585 and scaled to Y = 1.
    constexpr std::array<double, 3> white {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};
    const double fy = (lightness + 16) / 116;
    const double fx = a / 500 + fy;
    const double fz = fy - b / 200;
    const auto cube = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    const double x = cube(fx) * white[0];
    // Both branches meet at a lightness of 8, where each gives about 0.008856, so the curve has no
    // jump.
    const double y = (lightness > kappa * epsilon ? fy * fy * fy : lightness / kappa) * white[1];
    const double z = cube(fz) * white[2];
    return xyzToLinearSrgb(0.955473421488075 * x - 0.02309845494876471 * y + 0.06325924320057072 * z,
        -0.0283697093338637 * x + 1.0099953980813041 * y + 0.021041441191917323 * z,
        0.012314014864481998 * x - 0.020507649298898964 * y + 1.330365926242124 * z);
}

RgbChannels linearSrgbOfDisplayP3(const RgbChannels &p3)
{
    // Display P3 uses the same transfer curve as sRGB and the same D65 white, so decoded() applies
    // and no adaptation is needed. Its pure red lands outside sRGB, with negative green and blue.
    const RgbChannels l = decoded(p3);
    return xyzToLinearSrgb(0.4865709486482162 * l.red + 0.26566769316909306 * l.green + 0.1982172852343625 * l.blue,
        0.2289745640697488 * l.red + 0.6917385218365064 * l.green + 0.079286914093745 * l.blue,
        0.04511338185890264 * l.green + 1.043944368900976 * l.blue);
}

} // namespace tintavo::colortext
