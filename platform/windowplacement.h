// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

class QWidget;
class QWindow;

namespace tintavo::platform {

// The outer rectangle of a top-level window as the window manager reports it (frame and title
// bar included); before the manager has framed the window, its client rectangle.
QRect outerGeometry(const QWidget *window);

// The same outer rectangle and the primary screen in device pixels. At a device pixel ratio other
// than 1 the toolkit's scaled pixels round the frame the window manager draws (a border of one
// device pixel is half a pixel at 2x), so on X11 the server is asked for the client's place and
// size and the frame's extents, and for the screen's size where there is one screen; elsewhere,
// and at a ratio of 1, they are the toolkit's rectangles times the ratio.
QRect outerDeviceGeometry(const QWidget *window);
QRect primaryScreenDeviceGeometry(const QWidget *window);

// Moves a top-level window so that its outer frame's top left is at a device pixel: on X11, once
// the window is shown, with one request to the server; elsewhere through the toolkit, at the
// nearest of its scaled pixels.
void moveOuterToDevice(QWidget *window, const QPoint &deviceTopLeft);

// Puts a top-level window above all others or back among the ordinary windows. On a window that
// exists the native window keeps its place and focus: it is not re-created.
void setOnTop(QWidget *window, bool onTop);

// Whether the window was last put above all others through setOnTop() or place().
bool isOnTop(const QWidget *window);

// Sets the window's on-top state and its outer rectangle in pixels; a hidden window is then shown
// without taking the focus, a shown one is raised. The requests go to the display server at once,
// so that the window manager frames a window just shown while the program carries on; the toolkit
// sends them only when its event loop next runs.
void place(QWidget *window, bool onTop, const QRect &outer);

// Sends the requests the toolkit has queued to the X server now; nothing elsewhere.
void sendQueuedRequests();

// Moves a frameless window that the window manager leaves alone (a tooltip-like window) to
// `topLeft`, in the toolkit's units, with one request to the X server and nothing waited for. The
// toolkit is not told of the new place: once moved here, the window is moved here from then on,
// shown or hidden, and its pos() is not where it is. Elsewhere, or before the window was first
// shown, it is moved through the toolkit.
void moveUnknownToToolkit(QWidget *window, const QPoint &topLeft);

// Brings a window of ours forward for the user: un-minimised, raised and given the focus. The
// QWindow forms serve a window that no widget of ours shows (a native dialog's).
void restoreAndActivate(QWidget *window);
void restoreAndActivate(QWindow *window);

// Asks the window manager to put a shown window on the desktop (workspace) the user is on, where
// it is on another one; a window on every desktop stays so. True when it was asked: the window is
// mapped there a moment later. Without a window manager that keeps desktops, nothing happens.
bool bringToCurrentDesktop(QWidget *window);
bool bringToCurrentDesktop(QWindow *window);

// Whether the pointer can be taken for a shown window of ours now: the window is on the screen
// and no program holds the pointer, this one included. The toolkit's own grab tells success
// whatever the X server answered (through the X input extension), so it is asked first. True
// where there is no X server to ask: the toolkit's answer stands there.
bool pointerFreeFor(QWindow *window);

// Whether another program has destroyed the native window of a window of ours moved through
// moveUnknownToToolkit(): the toolkit does not notice, and every later show of it fails without a word.
bool nativeWindowLost(const QWidget *window);

} // namespace tintavo::platform
