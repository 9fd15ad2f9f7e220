// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace tintavo {

// The leading decimal number of a caption: digits with an optional point and fraction.
// "12.5" gives 12.5, "255abc" gives 255, "abc" and "" give 0. No sign is read.
double leadingNumber(const QString &text);

// Whole number by rounding halves to the even neighbour: 12.5 gives 12, 13.5 gives 14.
long long roundHalfEven(double value);

// Upper-case hexadecimal without leading zeros, brought to `digits` by keeping the last
// characters of "0...0" + hex; so 0x123 with 2 digits gives "23".
QString hexDigits(long long value, int digits);

// Shortest decimal text of a number as a single-precision value prints: whole numbers without
// a point ("0" to "255"), fractions with at most seven significant digits ("58.5", "12.34568").
QString singleText(float value);

// A stored number in the form the program writes, with some tolerance for hand edits:
// optional sign, digits with an optional fraction and exponent, surrounding blanks allowed.
// Anything else (text, "inf", "nan", an empty value) gives nullopt.
std::optional<double> parseStoredNumber(const QString &text);

} // namespace tintavo
