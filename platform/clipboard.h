#pragma once

#include <QString>

namespace tintavo::platform {

// Empties the clipboard of every format and puts plain text on it, where other programs read it.
void setClipboardText(const QString &text);

// Empties the clipboard.
void clearClipboard();

// The system beep.
void beep();

} // namespace tintavo::platform
