// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

#include <thread>

namespace tintavo::platform {

// The window designs name Japanese desktop fonts; where those are not installed, the toolkit is
// told which installed fonts stand in for them: for Japanese texts Japanese faces (IPA, Noto CJK,
// VL, Takao), so that they never fall back to a font without Japanese glyphs; for an interface in
// another language Latin faces (Liberation, DejaVu), so that no Japanese face is loaded for it.
void installFontSubstitutes(bool japaneseTexts);

// A font of the design: family and size in points.
QFont fontInPoints(const QString &family, double pointSize);

// Reads the desktop's font configuration (some sixty files and the caches of the installed fonts)
// on a thread of its own, from its making until finish(), while the toolkit connects to the
// display: the first text laid out then finds it read instead of reading it itself, some
// milliseconds before the first frame. Reading it twice at once is safe, only wasted.
class FontConfigurationReading
{
public:
    FontConfigurationReading();
    ~FontConfigurationReading() { finish(); }
    FontConfigurationReading(const FontConfigurationReading &) = delete;
    FontConfigurationReading &operator=(const FontConfigurationReading &) = delete;

    // Waits until the configuration has been read.
    void finish();

private:
    std::thread m_thread;
};

} // namespace tintavo::platform
