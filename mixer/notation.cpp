// SPDX-License-Identifier: MIT
#include "mixer/notation.h"

#include "core/numtext.h"
#include "mixer/csscolor.h"

#include <QCoreApplication>

namespace tintavo {

// Turns a colour into the text of a chosen notation, for the label and for the clipboard, and maps
// notations to and from list indexes and script names. An index or a name goes through a lookup
// that gives nullopt when nothing matches; the notation found then selects a case in the two text
// functions. The clipboard texts of the two six-digit notations are built on the label's, so a
// change to those label cases changes what is copied too. The list items must stand in the order
// of the enum, and no check at build time covers them.
std::array<QString, kNotationCount> notationItems(const QString &customTemplate)
{
    // Only the list items are translated; the clipboard texts below are the same in every language.
    return {QStringLiteral("#RRGGBB"), QStringLiteral("&hBBGGRR&"), QStringLiteral("RGB(r,g,b)"),
        QCoreApplication::translate("tintavo::Notation", "rrr,ggg,bbb(10進)"),
        QCoreApplication::translate("tintavo::Notation", "RR,GG,BB(16進)"), QStringLiteral("rgb() CSS"),
        QStringLiteral("hsl() CSS"), QStringLiteral("oklch() CSS"), customTemplate};
}

std::optional<Notation> notationAt(int index)
{
    // An enum class takes any int in a cast, so without this check an index of 9 or -1 would
    // become a notation that no row and no case matches.
    if (index < 0 || index >= kNotationCount)
        return std::nullopt;
    return Notation(index);
}

// A notation added to the list gets its name in the same place.
static_assert(
    [] {
        // Row i must hold the notation numbered i, or the build stops. A row left out is caught as
        // well: the array's last element is then zero-filled, which makes it notation 0 at index
        // 8.
        for (size_t i = 0; i < kNotationNames.size(); ++i) {
            if (size_t(kNotationNames[i].notation) != i)
                return false;
        }
        return true;
    }(),
    "the names are in list order");

std::optional<Notation> notationNamed(std::string_view name)
{
    for (const NotationName &row : kNotationNames) {
        if (row.name == name)
            return row.notation;
    }
    return std::nullopt;
}

std::string_view notationName(Notation notation)
{
    for (const NotationName &row : kNotationNames) {
        if (row.notation == notation)
            return row.name;
    }
    // Reached only by a value cast from a number that has no row in the table.
    return {};
}

std::string notationNameList()
{
    std::string list;
    // The separator goes before a name, and the first name is told by the list still being empty,
    // so no comma is left at the end.
    for (const NotationName &row : kNotationNames)
        list += (list.empty() ? "" : ", ") + std::string(row.name);
    return list;
}

std::optional<QString> codeLabelText(Notation notation, const Channels &ch)
{
    switch (notation) {
    // Red 18, green 52 and blue 86 add up to 1179648 + 13312 + 86 = 1193046, which is 123456 in
    // hex.
    case Notation::HtmlHex:
        // Red first, the reverse of a packed colour.
        return hexDigits(ch.red * 65536LL + ch.green * 256LL + ch.blue, 6);
    case Notation::BasicHex:
        return hexDigits(packedColor(ch), 6);
    case Notation::RgbFunction:
        return QStringLiteral("RGB( )");
    case Notation::Decimals:
        return QStringLiteral("r,g,b");
    case Notation::HexList:
        return QStringLiteral("R,G,B");
    case Notation::CssRgb:
        return QStringLiteral("rgb( )");
    case Notation::CssHsl:
        return QStringLiteral("hsl( )");
    case Notation::CssOklch:
        // Without the "( )" of the others: the swatch covers the label from its seventh character.
        return QStringLiteral("oklch");
    case Notation::Custom:
        return QStringLiteral("{ }");
    default:
        return std::nullopt;
    }
}

std::optional<QString> clipboardText(Notation notation, const ColorState &color, const QString &customTemplate)
{
    // A caption is text and may hold a fraction, so it is read as a number and rounded before it
    // becomes digits: "12.5" goes to the even 12 and gives 0C, "13.5" goes to 14 and gives 0E.
    const auto hex2 = [](const QString &caption) { return hexDigits(roundHalfEven(leadingNumber(caption)), 2); };
    const ChannelCaptions captions = color.rgbCaptions();
    const Channels rounded = color.channels();
    switch (notation) {
    case Notation::HtmlHex:
        // The optional is dereferenced without a check because codeLabelText returns a text for
        // this notation; the same holds for the next case. Both rely on those label cases staying
        // there.
        return u'#' + *codeLabelText(notation, color.codeChannels());
    case Notation::BasicHex:
        return QStringLiteral("&H") + *codeLabelText(notation, color.codeChannels()) + u'&';
    case Notation::RgbFunction:
        return QStringLiteral("RGB(%1,%2,%3)").arg(captions[0], captions[1], captions[2]);
    case Notation::Decimals:
        return QStringLiteral("%1, %2, %3").arg(captions[0], captions[1], captions[2]);
    case Notation::HexList:
        return QStringLiteral("0x%1, 0x%2, 0x%3").arg(hex2(captions[0]), hex2(captions[1]), hex2(captions[2]));
    case Notation::CssRgb:
        return cssRgbText(rounded.red, rounded.green, rounded.blue);
    case Notation::CssHsl:
        return cssHslText(rounded.red, rounded.green, rounded.blue);
    case Notation::CssOklch:
        return cssOklchText(rounded.red, rounded.green, rounded.blue);
    case Notation::Custom:
        return expandNotationTemplate(customTemplate.isEmpty() ? defaultNotationTemplate() : customTemplate, rounded);
    default:
        return std::nullopt;
    }
}

} // namespace tintavo
