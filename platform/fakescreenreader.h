// SPDX-License-Identifier: MIT
#pragma once

#include "platform/screenreader.h"

#include <QColor>

#include <functional>
#include <memory>
#include <optional>

namespace tintavo::platform {

// A screen and pointer for tests that cannot make a screen pixel real. While a FakeScreen lives,
// every reader the windows ask for reads it; its destructor puts the system's reader back.
class FakeScreen
{
public:
    // The colour of a device point; nullopt stands for a failed read.
    using Pixels = std::function<std::optional<QColor>(QPoint)>;

    FakeScreen();
    ~FakeScreen();
    FakeScreen(const FakeScreen &) = delete;
    FakeScreen &operator=(const FakeScreen &) = delete;

    void setPointer(const QPoint &devicePosition);
    QPoint pointer() const;
    void setPixels(Pixels pixels);
    // Unreadable, it stands for a desktop where only the portal may pick.
    void setReadable(bool readable);
    // The whole screen in device pixels; where it is known, a pick shows the loupe.
    void setScreenRect(const std::optional<QRect> &rect);

    struct State
    {
        QPoint pointer;
        Pixels pixels;
        bool readable = true;
        std::optional<QRect> screenRect;
    };

private:
    // Shared with the readers, which may outlive this in a window that is deleted later.
    std::shared_ptr<State> m_state;
};

} // namespace tintavo::platform
