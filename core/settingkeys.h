// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tintavo {

inline constexpr auto kApplicationName = "Tintavo";
inline constexpr auto kSectionExec = "Exec";
inline constexpr auto kSectionColor = "Color";
inline constexpr auto kSectionPath = "Path";
// A section of its own, so that versions that know no history pass over it.
inline constexpr auto kSectionHistory = "History";
// The notation the user writes, in a section of its own for the same reason.
inline constexpr auto kSectionNotation = "Notation";

inline constexpr int kWhite = 16777215;

// How the stored text of one key is read, and what a text that is not of that form becomes.
// Every key the program stores has one row; reading goes through readSetting() alone.
struct SettingKey
{
    enum class Form {
        Number, // any finite number (a window position in twips)
        Integer, // rounded to a whole number, halves to even
        Text, // stored for the user's information, never read back
        ColorList, // six-digit hex codes separated by spaces, read by their owner (core/colorhistory.h)
        Template, // a notation's template in double quotes, read by its owner (mixer/notationtemplate.h)
    };
    enum class Bad {
        Default, // a text not of the form, or a value outside the range, reads as the default
        Absent, // ... reads as nothing stored
    };
    const char *section;
    const char *key;
    Form form;
    double minimum;
    double maximum;
    Bad bad;
    std::optional<double> defaultValue; // nullopt: the reader supplies it, or nothing is stored
};

namespace keys {
// Positions far outside any screen are pulled in to this many twips, so that the single-precision
// arithmetic of the placement never overflows; the placement then clamps them to the screen.
inline constexpr double kFarTwips = 1.0e9;

// Where the mixer's outer frame stood, in twips; the left edge has no default of its own.
inline constexpr SettingKey windowLeft {
    kSectionExec, "nLeft", SettingKey::Form::Number, -kFarTwips, kFarTwips, SettingKey::Bad::Default, std::nullopt};
inline constexpr SettingKey windowTop {
    kSectionExec, "nTop", SettingKey::Form::Number, -kFarTwips, kFarTwips, SettingKey::Bad::Default, 0.0};
// The notation of the code text, 0..8 in the order of the notation list.
inline constexpr SettingKey notation {
    kSectionExec, "Ctype", SettingKey::Form::Integer, 0, 8, SettingKey::Bad::Default, 0.0};
// The model the bars edit in, 0..3: RGB, HSV, HSL, OKLCH. Files from before it was stored read
// as RGB.
inline constexpr SettingKey colorModel {
    kSectionExec, "Model", SettingKey::Form::Integer, 0, 3, SettingKey::Bad::Default, 0.0};
// Whether the mixer stays above other windows (1) or not (0); nothing readable leaves the choice as it starts.
inline constexpr SettingKey onTop {
    kSectionExec, "TOPMOST", SettingKey::Form::Integer, 0, 1, SettingKey::Bad::Absent, std::nullopt};
// The side of the square a pick averages, in device pixels: 1, 3, 5, 9 or 15. Files without it
// pick single pixels; a side between those is not one either (validSampleSize() makes it 1).
inline constexpr SettingKey sampleSize {
    kSectionExec, "SampleSize", SettingKey::Form::Integer, 1, 15, SettingKey::Bad::Default, 1.0};
// The mixer's colour, packed as R + 256 G + 65536 B.
inline constexpr SettingKey color {
    kSectionColor, "c", SettingKey::Form::Integer, 0, kWhite, SettingKey::Bad::Default, 0.0};
// The folder the program runs from, stored for the user's information.
inline constexpr SettingKey programFolder {
    kSectionPath, "App", SettingKey::Form::Text, 0, 0, SettingKey::Bad::Absent, std::nullopt};
// The colours adopted and copied, newest first.
inline constexpr SettingKey history {
    kSectionHistory, "Colors", SettingKey::Form::ColorList, 0, 0, SettingKey::Bad::Absent, std::nullopt};
// The template of the last notation of the list, the user's own.
inline constexpr SettingKey notationTemplate {
    kSectionNotation, "Template", SettingKey::Form::Template, 0, 0, SettingKey::Bad::Default, std::nullopt};
} // namespace keys

// The key of custom cell `index` (0..15): two decimal digits, "00" to "15"; stored colours, default white.
SettingKey cellKey(int index);

// Every key the program stores, the sixteen cell keys included.
std::span<const SettingKey> allSettingKeys();

// The value a stored text stands for under `key`. `stored` is nullopt when the key is missing;
// `fallback` replaces the row's default where the reader computes one (the first-run left edge).
// nullopt means nothing stored and no default, as for a missing "TOPMOST".
std::optional<double> readSetting(
    const SettingKey &key, const std::optional<QString> &stored, std::optional<double> fallback = std::nullopt);

} // namespace tintavo
