// SPDX-License-Identifier: MIT
#include "mixer/editing.h"

#include "core/numtext.h"

#include <QLocale>

#include <algorithm>

namespace tintavo {

namespace {
// Turns bar drags, arrow steps and key presses into new channel values. Drags and arrows produce
// caption text, which may carry a fraction, while keys work on whole numbers. The arrows and the
// keys share the step and the top value declared here.
constexpr double kStep = 16;
constexpr double kTop = 255;
constexpr double kStepDownFromTop = 240;

QString numberText(double value)
{
    // The shortest digits that read back as the same double, so 58.5 stepped up is written "74.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString barValueText(double offsetPixels)
{
    float value = float(offsetPixels);
    if (value < 0)
        value = 0;
    else if (value > 255)
        value = 255;
    return singleText(value);
}

QString stepUpText(const QString &caption)
{
    const double v = leadingNumber(caption);
    // 239 reaches 255 by the sum itself; 240 would give 256 and is cut to 255.
    return v + kStep > kTop ? QStringLiteral("255") : numberText(v + kStep);
}

QString stepDownText(const QString &caption)
{
    const double v = leadingNumber(caption);
    // An exact comparison: 254.5 is not the top and steps down to 238.5.
    if (v == kTop)
        return numberText(kStepDownFromTop);
    return v - kStep < 0 ? QStringLiteral("0") : numberText(v - kStep);
}

ChannelCaptions steppedCaptions(const ChannelCaptions &captions, int step)
{
    ChannelCaptions stepped;
    // A `step` of 0 counts as down.
    for (size_t i = 0; i < captions.size(); ++i)
        stepped[i] = step > 0 ? stepUpText(captions[i]) : stepDownText(captions[i]);
    return stepped;
}

std::optional<int> barKeyValue(int key, int value)
{
    int changed = value;
    switch (key) {
    case Qt::Key_Left:
        changed = value - 1;
        break;
    case Qt::Key_Right:
        changed = value + 1;
        break;
    case Qt::Key_PageDown:
        changed = value - int(kStep);
        break;
    case Qt::Key_PageUp:
        changed = value + int(kStep);
        break;
    case Qt::Key_Home:
        changed = 0;
        break;
    case Qt::Key_End:
        changed = int(kTop);
        break;
    default:
        return std::nullopt;
    }
    // Page Up from 250 makes 266, cut to 255. Right at 255 returns 255, not nullopt, so the key
    // still counts as taken.
    return std::clamp(changed, 0, int(kTop));
}

} // namespace tintavo
