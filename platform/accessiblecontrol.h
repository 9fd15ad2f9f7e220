// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tintavo::platform {

// A number a screen reader reads and sets as a slider's value: whole steps from minimum to maximum.
struct AccessibleValue
{
    int minimum = 0;
    int maximum = 255;
    int step = 1;
    std::function<int()> current;
    // Given a value already clamped to the range.
    std::function<void(int)> set;
};

// What a screen reader is told of a control that we paint ourselves: its role, its name, read
// each time the reader asks so that the state in it ("Red 58") is never stale and costs nothing
// while no reader listens, and what the reader's "press" does (the control's click, if it has one).
// A slider has a value; a table's cells are its child widgets in rows of `tableColumns`.
struct AccessibleFace
{
    QAccessible::Role role = QAccessible::Button;
    std::function<QString()> name;
    std::function<void()> press;
    std::optional<AccessibleValue> value;
    int tableColumns = 0;
};
// Set before anything else asks for the control's interface: the first one asked for is kept. A
// face set again later (a box first told it is a grouping, then made a button) takes the place
// of the earlier one.
void setAccessibleFace(QWidget *control, AccessibleFace face);

// Tells a listening screen reader that the state in the control's name has changed.
void accessibleNameChanged(QWidget *control);

// Tells a listening screen reader the control's value, where it differs from the value told last.
void accessibleValueChanged(QWidget *control);

} // namespace tintavo::platform
