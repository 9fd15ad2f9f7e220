// SPDX-License-Identifier: MIT
#include "platform/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace tintavo::platform {

namespace {

// Notes the first click or key delivered to any of our windows. The toolkit gives each input
// event to its window before any widget sees it; one it makes up itself (not spontaneous) carries
// no serial of the compositor's.
class InputWatch : public QObject
{
public:
    bool hadInput = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (hadInput || !watched->isWindowType() || !event->spontaneous())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            hadInput = true;
            // Once seen, for good: no further event is looked at.
            qApp->removeEventFilter(this);
            break;
        default:
            break;
        }
        return false;
    }
};

QPointer<InputWatch> inputWatch;

// From the application's start, before its first window can have any input.
void watchInput()
{
    inputWatch = new InputWatch;
    inputWatch->setParent(qApp);
    qApp->installEventFilter(inputWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchInput)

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

bool clipboardTakesText()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    return inputWatch && inputWatch->hadInput;
}

void beep()
{
    QApplication::beep();
}

} // namespace tintavo::platform
