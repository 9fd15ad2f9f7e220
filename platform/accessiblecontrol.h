// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

#include <functional>

class QWidget;

namespace tintavo::platform {

// What a screen reader is told of a control that we paint ourselves: its role, its name, read
// each time the reader asks so that the state in it ("Red 58") is never stale and costs nothing
// while no reader listens, and what the reader's "press" does (the control's click, if it has one).
struct AccessibleFace
{
    QAccessible::Role role = QAccessible::Button;
    std::function<QString()> name;
    std::function<void()> press;
};
// Set before anything else asks for the control's interface: the first one asked for is kept.
void setAccessibleFace(QWidget *control, AccessibleFace face);

// Tells a listening screen reader that the state in the control's name has changed.
void accessibleNameChanged(QWidget *control);

} // namespace tintavo::platform
