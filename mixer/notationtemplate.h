// SPDX-License-Identifier: MIT
#pragma once

#include "core/packedcolor.h"

#include <QString>

#include <optional>

namespace tintavo {

// The notation the user writes: a template whose fields in braces are replaced by the colour's
// numbers, everything else copied as it stands. Field names are case-sensitive:
//   {r} {g} {b}      the channels, 0 to 255
//   {RR} {GG} {BB}   the channels as two hex digits, upper case; {rr} {gg} {bb} lower case
//   {h} {s} {l}      HSL: hue in degrees, saturation and lightness in percent, one decimal
//   {sv} {v}         HSV's saturation and value in percent, one decimal; its hue is {h}
//   {L} {C} {H}      OKLCH: lightness in percent with two decimals, chroma with five, hue in
//                    degrees with two
// Decimals are as the hsl() and oklch() notations write them (trailing zeros dropped), so that
// "hsl({h} {s}% {l}%)" copies what the hsl() item copies; a grey's hues are 0. "{{" and "}}" stand
// for a brace; a name in braces that is none of these is left as written ("{x}" stays "{x}").

// What a template of the user's holds at most: a notation is one line of code, not a document.
inline constexpr qsizetype kMaxNotationTemplateLength = 200;

// The template of a first run and of a stored one that cannot be read: the three channels with
// blanks between, which fits the list closed and pastes back as it stands.
QString defaultNotationTemplate();

enum class TemplateProblem {
    None,
    Empty,
    TooLong, // longer than kMaxNotationTemplateLength
    ControlCharacter, // a line break or another control character; a tab is allowed
    Unstorable, // half of a surrogate pair, or U+FFFD, which the file's UTF-8 cannot give back
};
TemplateProblem notationTemplateProblem(const QString &text);

// `text` with its fields filled from `channels`; channels outside 0 to 255 are clamped.
QString expandNotationTemplate(const QString &text, const Channels &channels);

// The template as the settings file stores it: in double quotes, so that blanks at its ends
// survive the file's trimming of values.
QString storedNotationTemplate(const QString &text);
// The template a stored text stands for: the quotes taken off (a text without them, written by
// hand, is taken as it stands); a missing text, or one that is empty, too long, holds a control
// character or bytes that are no UTF-8, gives the default.
QString notationTemplateFromStored(const std::optional<QString> &stored);

} // namespace tintavo
