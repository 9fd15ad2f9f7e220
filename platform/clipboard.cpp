// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

#include <memory>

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

void whenClipboardSettable(QWindow *window, int timeoutMs, std::function<void()> copy)
{
    if (!window || QGuiApplication::focusWindow() == window) {
        copy();
        return;
    }
    // The first of the focus and the bound runs it; the other finds it gone.
    auto *wait = new QObject(window);
    auto pending = std::make_shared<std::function<void()>>(std::move(copy));
    auto run = [wait, pending] {
        if (!*pending)
            return;
        const std::function<void()> once = std::move(*pending);
        *pending = nullptr;
        wait->deleteLater();
        once();
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, wait, [window, run](QWindow *focused) {
        if (focused == window)
            run();
    });
    QTimer::singleShot(timeoutMs, wait, run);
}

void beep()
{
    QApplication::beep();
}

} // namespace tintavo::platform
