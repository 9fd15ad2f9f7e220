// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace tintavo::platform {

void setClipboardText(const QString &text)
{
    // A fresh mime data object holding the text alone replaces whatever the clipboard offered.
    auto *data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString readClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

void clearClipboard()
{
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
}

void beep()
{
    QApplication::beep();
}

} // namespace tintavo::platform
