// SPDX-License-Identifier: MIT
#include "core/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tintavo {

namespace {
// A channel's linear light, from 0.0 to 1.0. Read from a table: the "copy" label finds its shade
// on the swatch at every sample of a pick, up to 256 tries of three channels each.
double linear(int channel)
{
    static const std::array<double, 256> kLinear = [] {
        std::array<double, 256> table {};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            table[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return kLinear[size_t(std::clamp(channel, 0, 255))];
}
} // namespace

double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

namespace {
double ratioOf(double la, double lb)
{
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    return ratioOf(relativeLuminance(a), relativeLuminance(b));
}

QColor blackOrWhiteOn(const QColor &background)
{
    const double luminance = relativeLuminance(background);
    return ratioOf(1.0, luminance) > ratioOf(0.0, luminance) ? QColor(Qt::white) : QColor(Qt::black);
}

QString contrastLevel(double ratio)
{
    // The levels are judged on the ratio itself, not on its rounded figure: 4.499 is not AA.
    if (ratio >= 7.0)
        return QStringLiteral("AAA");
    if (ratio >= 4.5)
        return QStringLiteral("AA");
    return {};
}

QString contrastRatioText(double ratio)
{
    return QString::number(ratio, 'f', 2) + QStringLiteral(":1");
}

QString contrastFigure(const QColor &text, const QColor &background)
{
    return contrastFigure(relativeLuminance(text), relativeLuminance(background));
}

QString contrastFigure(double textLuminance, double backgroundLuminance)
{
    const double ratio = ratioOf(textLuminance, backgroundLuminance);
    const QString level = contrastLevel(ratio);
    const QString figure = contrastRatioText(ratio);
    return level.isEmpty() ? figure : figure + u' ' + level;
}

QColor readableOn(const QColor &colour, const QColor &background, double ratio)
{
    const double backgroundLuminance = relativeLuminance(background);
    if (ratioOf(relativeLuminance(colour), backgroundLuminance) >= ratio)
        return colour;
    // Black and white reach the same ratio on a background of luminance 0.179; below it, white
    // reaches more.
    const int target = backgroundLuminance < 0.179 ? 255 : 0;
    const auto towardTarget = [&colour, target](int step) {
        const auto channel = [target, step](int value) { return value + (target - value) * step / 256; };
        return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
    };
    const auto reads
        = [&](int step) { return ratioOf(relativeLuminance(towardTarget(step)), backgroundLuminance) >= ratio; };
    // Each channel only moves toward the target as the step grows. The contrast, too low at the
    // start, can only fall while the shade passes the background's lightness and then only grow,
    // so the first step that reads is found by halving: nine tries instead of up to 256.
    int low = 1;
    int high = 256;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (reads(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return towardTarget(low);
}

} // namespace tintavo
