// SPDX-License-Identifier: MIT
#pragma once

#include <QKeyEvent>
#include <QKeySequence>

namespace tintavo {

// Esc, Ctrl+W or the desktop's own key for closing a document (Ctrl+F4): what closes each of the
// windows the mixer opens.
inline bool isCloseKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) || key->matches(QKeySequence::Close)
        || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_W);
}

} // namespace tintavo
