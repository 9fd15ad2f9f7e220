// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;

namespace tintavo {

namespace platform {
class ScreenReader;
}

// How a one-click pick takes the server's input for "peek", which then follows the pointer without
// a button held. Each is tried once and tried again by the caller until the server says it holds.

// Takes the pointer where no other program holds it; true when the server says the grab holds.
bool takePointerFor(QWidget *peek);
// Takes the keyboard; true when the server says the grab holds.
bool takeKeyboardFor(QWidget *peek);

// Makes the pointer tell its place through a grab just taken.
void reportPointerThroughGrab(platform::ScreenReader &reader);

// Tells when a watched window leaves the screen once it has been on it. Unmapped (minimised, sent
// to another desktop), a window loses the grabs with it; covered by others, it still shows. One
// still coming to the screen (restored, brought from another desktop) counts once it has shown.
class ScreenLeaveWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void watch(QWindow *window);
    void stop();

Q_SIGNALS:
    void leftScreen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_window;
    bool m_shown = false;
};

} // namespace tintavo
