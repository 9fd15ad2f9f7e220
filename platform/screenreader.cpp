// SPDX-License-Identifier: MIT
#include "platform/screenreader.h"

#include "platform/qtscreenreader.h"
#include "platform/x11/xcbscreenreader.h"

namespace tintavo::platform {

namespace {
// Returned by reference, so what setScreenReaderFactory() stores is what createScreenReader()
// calls; a local static is built at first use, whatever the start order of other static objects.
std::function<std::unique_ptr<ScreenReader>()> &factory()
{
    static std::function<std::unique_ptr<ScreenReader>()> make;
    return make;
}
} // namespace

std::optional<QColor> ScreenReader::pixelAt(const QPoint &devicePoint)
{
    const std::optional<QImage> pixel = block(QRect(devicePoint, QSize(1, 1)));
    if (!pixel)
        return std::nullopt;
    // This constructor ignores alpha, so the colour comes out opaque.
    return QColor(pixel->pixel(0, 0));
}

// This default moves a fresh image from block() into `pixels`; reusing its memory takes an
// override.
bool ScreenReader::readBlock(const QRect &deviceRect, QImage *pixels)
{
    std::optional<QImage> read = block(deviceRect);
    if (!read)
        return false;
    *pixels = std::move(*read);
    return true;
}

std::unique_ptr<ScreenReader> createSystemScreenReader()
{
    if (auto x11 = x11::XcbScreenReader::create())
        return x11;
    return std::make_unique<QtScreenReader>();
}

std::unique_ptr<ScreenReader> createScreenReader()
{
    return factory() ? factory()() : createSystemScreenReader();
}

void setScreenReaderFactory(std::function<std::unique_ptr<ScreenReader>()> make)
{
    // Readers already handed out stay as they are; only later createScreenReader() calls see the
    // change.
    factory() = std::move(make);
}

} // namespace tintavo::platform
