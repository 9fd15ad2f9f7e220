// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include <optional>

class QWidget;
class QWindow;

namespace tintavo::platform {

// What the desktop lets a program do with its windows, decided once at the first question.
struct WindowLimits
{
    // Whether a window's place is the program's to know and to ask for: a Wayland compositor
    // tells no client where its windows stand, nor moves them where a client asks.
    bool placeKnown = true;
    enum class OnTop {
        Works,
        NotOnWayland, // the Wayland platform has no request for it
        NotWithThisWindowManager, // the X window manager does not list _NET_WM_STATE_ABOVE as supported
    };
    OnTop onTop = OnTop::Works;
};
WindowLimits windowLimits();
// Puts `limits` in the place of the desktop's answer (for a test, which has no desktop of that
// kind); nullopt asks the desktop again.
void setWindowLimitsOverride(const std::optional<WindowLimits> &limits);

// Whether the X window manager lists _NET_WM_STATE_ABOVE in _NET_SUPPORTED on the root; nullopt
// where there is no X connection or no such list (no window manager that keeps one).
std::optional<bool> windowManagerSupportsAbove();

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
// `topLeft`, in the toolkit's units, with one request to the X server and nothing waited for. A
// shown window's request is sent with the next ones (its next picture, or at the latest when the
// event loop runs again), a hidden window's at once. The toolkit is not told of the new place: once moved here, the
// window is moved here from then on, shown or hidden, and its pos() is not where it is. Elsewhere, or before the window
// was first shown, it is moved through the toolkit.
void moveUnknownToToolkit(QWidget *window, const QPoint &topLeft);

// On the Wayland platform, makes `owner` the transient parent of the top-level `window`: a tiling
// compositor floats it at its own size beside the owner instead of tiling it to half the screen,
// and does not give it the focus. Both get their native windows here if they have none yet. On X
// nothing is done: a window manager there places our windows where we ask, and one (openbox)
// draws a transient window without its title bar.
void keepWithOwner(QWidget *window, QWidget *owner);

// Brings a window of ours forward for the user: un-minimised, raised and given the focus. The
// QWindow forms serve a window that no widget of ours shows (a native dialog's). `token` is an
// activation token another program was given for it (a later copy's): a Wayland compositor lets
// a window take the focus only with one, an X window manager may hold back a window without one.
void restoreAndActivate(QWidget *window, const QByteArray &token = {});
void restoreAndActivate(QWindow *window);

// On X: asks the window manager to activate `window` at the time in the startup id `startupId`
// (its "_TIME" part), which a launcher gave to a later copy, and tells the launcher that the
// start it announced has ended, so its busy pointer stops. Nothing elsewhere.
void activateWithStartupId(QWidget *window, const QByteArray &startupId);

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
