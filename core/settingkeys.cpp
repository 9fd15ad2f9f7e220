// SPDX-License-Identifier: MIT
#include "core/settingkeys.h"

#include "core/numtext.h"

#include <array>

namespace tintavo {

namespace {

// Builds the table of stored keys and turns a stored text into a number by its key's row.
// readSetting() settles the default, parses the text, rounds integers and then checks the range;
// the row's Bad value decides whether an unusable text gives the default or nullopt.
constexpr const char *kCellKeyNames[16]
    = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15"};

constexpr SettingKey makeCellKey(int index)
{
    return SettingKey {kSectionColor, kCellKeyNames[index], SettingKey::Form::Integer, 0, kWhite,
        SettingKey::Bad::Default, double(kWhite)};
}

// Ten named keys and sixteen cells make 26; with a larger count than rows, the leftover entries
// would have null names.
constexpr std::array<SettingKey, 26> kAllKeys = {
    keys::windowLeft,
    keys::windowTop,
    keys::notation,
    keys::colorModel,
    keys::onTop,
    keys::color,
    keys::programFolder,
    keys::history,
    keys::notationTemplate,
    keys::sampleSize,
    makeCellKey(0),
    makeCellKey(1),
    makeCellKey(2),
    makeCellKey(3),
    makeCellKey(4),
    makeCellKey(5),
    makeCellKey(6),
    makeCellKey(7),
    makeCellKey(8),
    makeCellKey(9),
    makeCellKey(10),
    makeCellKey(11),
    makeCellKey(12),
    makeCellKey(13),
    makeCellKey(14),
    makeCellKey(15),
};

} // namespace

SettingKey cellKey(int index)
{
    return makeCellKey(qBound(0, index, 15));
}

std::span<const SettingKey> allSettingKeys()
{
    return kAllKeys;
}

std::optional<double> readSetting(
    const SettingKey &key, const std::optional<QString> &stored, std::optional<double> fallback)
{
    const std::optional<double> defaultValue = fallback ? fallback : key.defaultValue;
    // These forms give nullopt even when a fallback is passed.
    if (key.form == SettingKey::Form::Text || key.form == SettingKey::Form::ColorList
        || key.form == SettingKey::Form::Template)
        return std::nullopt;
    if (!stored)
        return defaultValue;
    const auto bad = [&]() { return key.bad == SettingKey::Bad::Default ? defaultValue : std::nullopt; };
    std::optional<double> value = parseStoredNumber(*stored);
    if (!value)
        return bad();
    // Rounding comes before the range check: for a maximum of 8, "8.5" rounds to 8 and is kept,
    // while "8.6" becomes 9 and is out of range.
    if (key.form == SettingKey::Form::Integer)
        value = double(roundHalfEven(*value));
    if (*value < key.minimum || *value > key.maximum) {
        // A position beyond any screen is still a position: the placement clamps it.
        if (key.form == SettingKey::Form::Number)
            return qBound(key.minimum, *value, key.maximum);
        return bad();
    }
    return value;
}

} // namespace tintavo
