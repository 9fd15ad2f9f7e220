// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWindow;

namespace tintavo::platform {

// Empties the clipboard of every format and puts plain text on it, where other programs read it.
void setClipboardText(const QString &text);

// The clipboard's plain text, empty where it holds none.
QString readClipboardText();

// Empties the clipboard.
void clearClipboard();

// Hands the clipboard's text to the desktop's clipboard manager, if there is one and the text is
// ours, so that it stays readable after the program ends; `then` runs once the manager has taken
// it, or after timeoutMs, or at once when there is nothing to hand over. The event loop keeps
// running meanwhile, since the manager reads the text from us.
void handOverClipboard(int timeoutMs, std::function<void()> then);

// Runs `copy` once `window` has the keyboard focus: at once where it has it, else when it takes it,
// or after timeoutMs where it never does. A text set while the focus is still on its way back from
// a window that has just gone can be lost: under Xwayland the compositor's bridge puts the Wayland
// clipboard back over the X one each time an X window takes the focus, until it has read ours.
void whenClipboardSettable(QWindow *window, int timeoutMs, std::function<void()> copy);

// Whether the desktop takes a text we put on the clipboard now. A Wayland compositor takes it only
// with the serial of an input event it gave us, and the toolkit sends the one of the last click or
// key our windows had: a program that has had neither since its start (one started to pick in the
// desktop's own picker, a program of its own) is refused without a word. Always true elsewhere.
bool clipboardTakesText();

// The system beep.
void beep();

} // namespace tintavo::platform
