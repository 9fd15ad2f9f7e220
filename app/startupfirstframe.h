// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

class QWidget;

namespace tintavo {

// How long after its first frame an inactive window waits for the window manager's activation
// before the work of afterFirstFrame runs all the same.
inline constexpr std::chrono::milliseconds kInactiveFirstFrameWait {100};

// Runs `work` once, when `window`'s first frame is on the screen: after a paint of the window,
// exposed and active (the activation draws the focused control's frame, so the frame a user
// first sees is only then complete), or kInactiveFirstFrameWait after its first exposed paint where
// no activation comes. A key or a button pressed before then runs it at once, ahead of the press,
// so that what the work makes is there for the first thing the user does.
void afterFirstFrame(QWidget &window, std::function<void()> work);

} // namespace tintavo
