#pragma once

#include <QRect>

class QWidget;

namespace tintavo::platform {

// Z-order values: above all windows, or back among the ordinary windows.
inline constexpr int HWND_TOPMOST = -1;
inline constexpr int HWND_NOTOPMOST = -2;

inline constexpr unsigned SWP_NOACTIVATE = 0x10;
inline constexpr unsigned SWP_SHOWWINDOW = 0x40;

// Places and sizes a top-level window by its outer rectangle (frame and title bar included),
// in pixels, and sets its z-order: HWND_TOPMOST or HWND_NOTOPMOST. With SWP_SHOWWINDOW a hidden
// window is shown; with SWP_NOACTIVATE it does not take the focus.
void SetWindowPos(QWidget *window, int insertAfter, int x, int y, int cx, int cy, unsigned flags);

// The outer rectangle of a top-level window as the window manager reports it; before the manager
// has framed the window, its client rectangle.
QRect outerGeometry(const QWidget *window);

// Whether the window was last put above all others through SetWindowPos.
bool isTopmost(const QWidget *window);

// Brings a window of ours forward for the user: un-minimised, raised and given the focus.
void restoreAndActivate(QWidget *window);

} // namespace tintavo::platform
