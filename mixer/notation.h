// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"
#include "mixer/colorstate.h"
#include "mixer/notationtemplate.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tintavo {

// The notations of the code label and the clipboard, in the order of the list; the settings file
// stores a notation as its number ("Ctype=0" .. "Ctype=8"). A version that knows only the first
// eight reads "Ctype=8" as out of range, that is as the first.
enum class Notation {
    HtmlHex, // #RRGGBB
    BasicHex, // &HBBGGRR&
    RgbFunction, // RGB(r,g,b)
    Decimals, // r, g, b
    HexList, // 0xRR, 0xGG, 0xBB
    CssRgb, // rgb(r g b)
    CssHsl, // hsl(h s% l%)
    CssOklch, // oklch(l% c h)
    Custom, // the user's own template (mixer/notationtemplate.h)
};
inline constexpr int kNotationCount = 9;

// The notation with list index `index`, or nullopt for an index outside 0..8.
std::optional<Notation> notationAt(int index);

// The name a script gives a notation (--format=NAME): lower case, the same in every language and
// every version, one row a notation in list order. "custom" prints the template the settings
// file holds.
struct NotationName
{
    Notation notation;
    std::string_view name;
};
inline constexpr std::array<NotationName, kNotationCount> kNotationNames = {{
    {Notation::HtmlHex, "hex"},
    {Notation::BasicHex, "basic-hex"},
    {Notation::RgbFunction, "rgb"},
    {Notation::Decimals, "decimal"},
    {Notation::HexList, "hex-list"},
    {Notation::CssRgb, "css-rgb"},
    {Notation::CssHsl, "css-hsl"},
    {Notation::CssOklch, "css-oklch"},
    {Notation::Custom, "custom"},
}};

// The notation of that name, exactly as the table spells it; nullopt for any other word.
std::optional<Notation> notationNamed(std::string_view name);
std::string_view notationName(Notation notation);
// Every name, in list order, separated by ", ".
std::string notationNameList();

// The list items of the notation choice, in list order; the last is the template itself.
std::array<QString, kNotationCount> notationItems(const QString &customTemplate = defaultNotationTemplate());

// Text of the code label for a notation; nullopt (a number outside the nine) leaves the label
// unchanged.
std::optional<QString> codeLabelText(Notation notation, const Channels &channels);

// The clipboard text of a notation: the two six-digit ones as the code label shows them (during a
// pick, the colour the pick started from), the others from the channel captions as they stand
// ("12.5" stays "12.5"; the hex list rounds it for its two digits, the CSS notations take the
// colour the swatch shows, rounded halves to even), the custom one `customTemplate` filled with the
// colour the swatch shows (empty stands for the default template). nullopt for a number outside
// the nine: nothing is put.
std::optional<QString> clipboardText(Notation notation, const ColorState &color, const QString &customTemplate = {});

} // namespace tintavo
