// SPDX-License-Identifier: MIT
#include "core/numtext.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace tintavo {

namespace {
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
} // namespace

double leadingNumber(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && isAsciiDigit(text.at(end)))
        ++end;
    if (end < text.size() && text.at(end) == u'.') {
        ++end;
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
    }
    if (end == 0 || (end == 1 && text.at(0) == u'.'))
        return 0.0;
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

long long roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Saturate first so that the conversion below is always defined.
    constexpr double limit = 9.0e18;
    if (value > limit)
        return static_cast<long long>(limit);
    if (value < -limit)
        return static_cast<long long>(-limit);
    // The default rounding mode rounds to the nearest, halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(value));
}

QString hexDigits(long long value, int digits)
{
    const QString hex = QString::number(static_cast<qulonglong>(value), 16).toUpper();
    const QString padded = QString(digits, u'0') + hex;
    return padded.right(digits);
}

QString singleText(float value)
{
    if (value == std::floor(value) && std::fabs(value) < 1.0e7f)
        return QString::number(static_cast<long long>(value));
    // Not QString::number(value, 'g', 7): at an exact tie (674676.25) it rounds away from zero
    // where the C library rounds to even, and stored positions have always had the C library's text.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return QString::fromLatin1(buffer);
}

std::optional<double> parseStoredNumber(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace tintavo
