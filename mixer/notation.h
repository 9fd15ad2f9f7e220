#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tintavo {

// The number of notations in the list; CodeType is 0 to kNotationCount - 1.
inline constexpr int kNotationCount = 5;

// The list items of the notation choice, in list order.
std::array<QString, kNotationCount> notationItems();

// The channel captions as the labels hold them, red, green, blue.
using ChannelCaptions = std::array<QString, 3>;

// A packed colour: red in the low byte, R + 256 G + 65536 B.
constexpr int packedColor(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

struct Channels
{
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Channels &, const Channels &) = default;
};

// Red is the low byte, green the next, blue the rest, so a packed colour of 0..16777215 always
// splits into channels of 0..255.
Channels splitPacked(int packed);

// The captions' values rounded as the swatch and the code count them (halves to even).
Channels roundedChannels(const ChannelCaptions &captions);

// Text of the code label for a notation; nullopt leaves the label unchanged.
std::optional<QString> codeLabelText(int codeType, const Channels &channels);

// The clipboard text of a notation: notations 0 and 1 from the code label as SetColor last wrote
// it, 2 to 4 from the channel captions as they stand ("12.5" stays "12.5"; notation 4 rounds it
// for its two hex digits). nullopt for a notation outside 0 to 4: nothing is put.
std::optional<QString> clipboardText(int codeType, const ChannelCaptions &captions, const QString &codeLabel);

} // namespace tintavo
