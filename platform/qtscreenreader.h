// SPDX-License-Identifier: MIT
#pragma once

#include "platform/screenreader.h"

namespace tintavo::platform {

// The screen read through the toolkit's screen grab, where there is no X connection. Wayland
// sessions refuse it, and the offscreen platform has no screen to read.
class QtScreenReader final : public ScreenReader
{
public:
    bool canRead() const override;
    std::optional<QRect> screenRect() const override { return std::nullopt; }
    std::optional<QImage> block(const QRect &deviceRect) override;
    QPoint pointerPosition() override;
    bool nudgePointer(const QPoint &delta) override;
};

} // namespace tintavo::platform
