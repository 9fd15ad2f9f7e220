// SPDX-License-Identifier: MIT
#include "mixer/notationtemplate.h"

#include "core/numtext.h"
#include "mixer/csscolor.h"

#include <QStringView>

#include <algorithm>

namespace tintavo {

namespace {

// The numbers of one colour, worked out once for all the fields of a template.
class FieldValues
{
public:
    explicit FieldValues(const Channels &c)
        : m_red(std::clamp(c.red, 0, 255))
        , m_green(std::clamp(c.green, 0, 255))
        , m_blue(std::clamp(c.blue, 0, 255))
        , m_hsl(rgbToHsl({m_red / 255.0, m_green / 255.0, m_blue / 255.0}))
        , m_oklch(oklabToOklch(oklabOfChannels(m_red, m_green, m_blue)))
    {
        // A grey's a and b come out of the matrices as noise, which gives it a hue of chance; as
        // the oklch() notation has it, a chroma written 0 has no hue to speak of.
        if (shortDecimalText(m_oklch.chroma, kOklchChromaDecimals) == u"0")
            m_oklch.hue = 0;
    }

    std::optional<QString> value(QStringView name) const
    {
        const auto hex = [](int channel, bool upper) {
            const QString digits = hexDigits(channel, 2);
            return upper ? digits : digits.toLower();
        };
        const auto percent = [](double fraction) { return shortDecimalText(fraction * 100, kHslPercentDecimals); };
        if (name == u"r")
            return QString::number(m_red);
        if (name == u"g")
            return QString::number(m_green);
        if (name == u"b")
            return QString::number(m_blue);
        for (const bool upper : {true, false}) {
            if (name == (upper ? u"RR" : u"rr"))
                return hex(m_red, upper);
            if (name == (upper ? u"GG" : u"gg"))
                return hex(m_green, upper);
            if (name == (upper ? u"BB" : u"bb"))
                return hex(m_blue, upper);
        }
        const int top = std::max({m_red, m_green, m_blue});
        const int bottom = std::min({m_red, m_green, m_blue});
        if (name == u"h")
            return hueText(m_hsl.hue, kHslHueDecimals);
        if (name == u"s")
            return percent(m_hsl.saturation);
        if (name == u"l")
            return percent(m_hsl.lightness);
        if (name == u"sv")
            return percent(top == 0 ? 0.0 : double(top - bottom) / top);
        if (name == u"v")
            return percent(top / 255.0);
        if (name == u"L")
            return shortDecimalText(m_oklch.lightness * 100, kOklchLightnessDecimals);
        if (name == u"C")
            return shortDecimalText(m_oklch.chroma, kOklchChromaDecimals);
        if (name == u"H")
            return hueText(m_oklch.hue, kOklchHueDecimals);
        return std::nullopt;
    }

private:
    int m_red;
    int m_green;
    int m_blue;
    HslColor m_hsl;
    OklchColor m_oklch;
};

// The controls of both ranges (U+0085 among them, a line break) and the line and paragraph
// separators, which break a line as \n does; a tab is allowed.
bool isControl(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return c != u'\t';
    default:
        return false;
    }
}

// Half of a surrogate pair goes into the file's UTF-8 as U+FFFD, and U+FFFD read back is taken
// for bytes that were no UTF-8: a template holding either would come back as the default.
bool hasUnstorable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::ReplacementCharacter)
            return true;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QString defaultNotationTemplate()
{
    return QStringLiteral("{r} {g} {b}");
}

TemplateProblem notationTemplateProblem(const QString &text)
{
    if (text.isEmpty())
        return TemplateProblem::Empty;
    if (text.size() > kMaxNotationTemplateLength)
        return TemplateProblem::TooLong;
    if (std::any_of(text.cbegin(), text.cend(), isControl))
        return TemplateProblem::ControlCharacter;
    if (hasUnstorable(text))
        return TemplateProblem::Unstorable;
    return TemplateProblem::None;
}

QString expandNotationTemplate(const QString &text, const Channels &channels)
{
    const FieldValues values(channels);
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool doubled = i + 1 < text.size() && text[i + 1] == c;
        if ((c == u'{' || c == u'}') && doubled) {
            out += c;
            ++i;
            continue;
        }
        if (c == u'{') {
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                if (const std::optional<QString> value = values.value(QStringView(text).sliced(i + 1, close - i - 1))) {
                    out += *value;
                    i = close;
                    continue;
                }
            }
        }
        // Anything else, an unknown field's braces too, is copied as written.
        out += c;
    }
    return out;
}

QString storedNotationTemplate(const QString &text)
{
    return u'"' + text + u'"';
}

QString notationTemplateFromStored(const std::optional<QString> &stored)
{
    if (!stored)
        return defaultNotationTemplate();
    QString text = *stored;
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.sliced(1, text.size() - 2);
    // U+FFFD is what the file's reading made of bytes that are no UTF-8.
    if (notationTemplateProblem(text) != TemplateProblem::None)
        return defaultNotationTemplate();
    return text;
}

} // namespace tintavo
