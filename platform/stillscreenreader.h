// SPDX-License-Identifier: MIT
#pragma once

#include "platform/screenreader.h"

#include <vector>

namespace tintavo::platform {

// The screen read from a still taken of it: each screen's part at that screen's device pixels.
// The pointer is where the latest event put it; the arrow keys move a hot spot of the reader's
// own, since the desktop does not let programs move the pointer, and an event at the place of the
// one before keeps it, so that a click after a nudge takes the nudged pixel.
class StillScreenReader final : public ScreenReader
{
public:
    struct Part
    {
        // Where the screen lies in device pixels.
        QRect deviceRect;
        // Its pixels, deviceRect's size, in Format_RGB32.
        QImage pixels;
    };
    explicit StillScreenReader(std::vector<Part> parts);

    bool canRead() const override { return true; }
    std::optional<QRect> screenRect() const override;
    // Pixels of one screen's part: a block that reaches past it cannot be read.
    std::optional<QImage> block(const QRect &deviceRect) override;
    QPoint pointerPosition() override;
    bool nudgePointer(const QPoint &delta) override;

    // The part that holds `devicePoint`, or nullptr.
    const Part *partAt(const QPoint &devicePoint) const;

private:
    std::vector<Part> m_parts;
    QPoint m_hotSpot;
    std::optional<QPoint> m_lastTracked;
};

} // namespace tintavo::platform
