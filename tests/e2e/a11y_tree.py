#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# What a screen reader finds in the program's windows, read over the accessibility bus with
# pyatspi as Orca reads it:
#   a11y_tree.py walk WINDOW...   every window named (mixer, chart, preview, help) is open and
#                                 every control in it a user can act on is fit to be spoken
#   a11y_tree.py press NAME...    each button of the mixer named gets the focus and a Space
#   a11y_tree.py focus PATTERN    the control whose name matches gets the focus
#   a11y_tree.py follow           a bar key, a value set by the reader and a cell store change the
#                                 names and values, and the events that say so arrive
# The program runs in English. Prints one line a problem and exits 1 if there is any.
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The roles Orca speaks a control by; anything else a user can act on is passed over in silence.
SPOKEN = {"push button", "check box", "combo box", "slider", "table cell", "list item", "label", "image",
          "scroll bar", "list", "table", "menu item", "text", "spin button", "radio button", "toggle button"}
# Roles a user acts on whether or not they take the focus.
ACTING = {"push button", "check box", "combo box", "slider", "table cell", "radio button", "toggle button"}
# A name with Japanese in it is one that was not translated.
JAPANESE = re.compile("[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")
SAMPLE = re.compile(r"^[a-z][a-z ]* text, \d+\.\d\d:1(, AAA?)?$")
# How many controls each window has at least, so that a walk that finds few fails.
AT_LEAST = {"mixer": 29, "chart": 145, "preview": 18, "help": 14}
TITLES = {"mixer": re.compile("^Tintavo$"), "chart": re.compile("^HTML Color"),
          "preview": re.compile("^Drag"), "help": re.compile("Help$")}

problems = []


def problem(text):
    problems.append(text)
    print("problem: " + text)


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tintavo":
            return app
    return None


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def window(app, which):
    for top in windows(app):
        if TITLES[which].search(top.name or ""):
            return top
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(top, role, pattern):
    for node in descendants(top):
        if node.getRoleName() == role and re.search(pattern, node.name or ""):
            return node
    return None


def value_of(node):
    try:
        return node.queryValue()
    except NotImplementedError:
        return None


def check_control(where, node):
    role, name, st = node.getRoleName(), node.name or "", states(node)
    what = "%s: [%s] '%s'" % (where, role, name)
    if role not in SPOKEN:
        problem("%s has a role Orca does not speak" % what)
    if not name.strip():
        problem("%s has no name" % what)
    elif JAPANESE.search(name):
        problem("%s is not named in the UI language" % what)
    if "enabled" not in st:
        problem("%s is not enabled" % what)
    if role == "slider":
        value = value_of(node)
        if value is None:
            problem("%s has no value" % what)
        else:
            number = re.search(r"(\d+)$", name)
            if (value.minimumValue, value.maximumValue, value.minimumIncrement) != (0, 255, 1):
                problem("%s runs %s to %s in steps of %s" % (what, value.minimumValue, value.maximumValue,
                                                             value.minimumIncrement))
            if not number or int(value.currentValue) != int(number.group(1)):
                problem("%s has the value %s" % (what, value.currentValue))
    if role == "label" and where == "preview" and not SAMPLE.match(name):
        problem("%s does not tell the text colour and its contrast" % what)
    # The help window's parts say what they are in the name and what they do in the description.
    if where == "help" and role in ("label", "image"):
        description = node.description or ""
        if not description.strip() or JAPANESE.search(description):
            problem("%s has the description '%s'" % (what, description))


def walk(app, which):
    top = window(app, which)
    if top is None:
        problem("no %s window among %s" % (which, [w.name for w in windows(app)]))
        return
    role = top.getRoleName()
    if role != ("dialog" if which == "help" else "frame"):
        problem("the %s window has the role %s" % (which, role))
    controls = 0
    for node in descendants(top):
        st = states(node)
        if node.getRoleName() == "frame":
            problem("%s: [frame] '%s' inside a window" % (which, node.name))
        # The notation list's popup rows are the list's business while it is closed.
        if "transient" in st:
            continue
        if "focusable" in st or node.getRoleName() in ACTING:
            controls += 1
            check_control(which, node)
    print("%s: %d controls, role %s, states %s" % (which, controls, role, " ".join(sorted(states(top)))))
    if controls < AT_LEAST[which]:
        problem("%s: %d controls a user can act on, not %d" % (which, controls, AT_LEAST[which]))
    # The walk starts with the mixer the active window.
    if which in ("mixer", "help") and "active" not in states(top):
        problem("the %s window is not active" % which)
    if which == "chart":
        walk_chart(top)


def walk_chart(top):
    tables = [n for n in descendants(top) if n.getRoleName() == "table" and "showing" in states(n)]
    if len(tables) != 1:
        problem("chart: %d shown tables" % len(tables))
        return
    table = tables[0].queryTable()
    if (table.nRows, table.nColumns) != (35, 4):
        problem("chart: the table has %d rows and %d columns" % (table.nRows, table.nColumns))
    first, last = table.getAccessibleAt(0, 0), table.getAccessibleAt(34, 3)
    if first is None or last is None:
        problem("chart: no cell at a corner of the table")
        return
    if "showing" not in states(first):
        problem("chart: the first cell '%s' is not showing" % first.name)
    if "showing" in states(last):
        problem("chart: the last cell '%s', scrolled away, is showing" % last.name)
    print("chart: table %dx%d, first '%s', last '%s'" % (table.nRows, table.nColumns, first.name, last.name))


class Events:
    """The name and value changes told over the bus, kept in the order they came."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.told, "object:property-change:accessible-name",
                                               "object:property-change:accessible-value")

    def told(self, event):
        source = event.source
        kind = "value" if event.type.endswith("value") else "name"
        if kind == "value":
            value = value_of(source)
            text = str(int(value.currentValue)) if value else "?"
        else:
            text = source.name
        self.seen.append((kind, text))

    def wait_for(self, what, kind, text, timeout=5.0):
        end = time.monotonic() + timeout
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            if (kind, text) in self.seen:
                return True
            context.iteration(False)
            time.sleep(0.01)
        problem("%s: no %s event '%s' among %s" % (what, kind, text, self.seen[-6:]))
        return False


def focus(node):
    """Puts the focus on the control, as a reader's command does, and waits until it has it."""
    node.queryComponent().grabFocus()
    end = time.monotonic() + 3
    while "focused" not in states(node):
        if time.monotonic() > end:
            problem("'%s' did not take the focus" % node.name)
            return
        time.sleep(0.02)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True, timeout=10)


def follow(app):
    mixer = window(app, "mixer")
    red = find(mixer, "slider", r"^Red \d+$")
    cell = find(mixer, "push button", r"^Custom colour 6, ")
    if red is None or cell is None:
        problem("follow: no red bar or sixth cell in the mixer")
        return
    events = Events()

    focus(red)
    key("End")
    if events.wait_for("End on the red bar", "value", "255"):
        events.wait_for("End on the red bar", "name", "Red 255")
    red.queryValue().currentValue = 200
    events.wait_for("the reader sets the red bar", "value", "200")
    if red.name != "Red 200":
        problem("the reader sets the red bar: its name is '%s'" % red.name)

    swatch = find(mixer, "push button", r"^Current colour ")
    code = re.search(r"#[0-9A-F]{6}", swatch.name if swatch else "")
    focus(cell)
    key("shift+Return")
    if code:
        events.wait_for("Shift+Enter on the sixth cell", "name", "Custom colour 6, " + code.group(0))
    else:
        problem("no code in the swatch's name '%s'" % (swatch.name if swatch else None))
    print("follow: %d events, the last %s" % (len(events.seen), events.seen[-3:]))


def press(app, names):
    mixer = window(app, "mixer")
    for name in names:
        button = find(mixer, "push button", "^%s$" % re.escape(name))
        if button is None:
            problem("press: no button '%s' in the mixer" % name)
            continue
        focus(button)
        key("space")


def focus_named(app, pattern):
    for top in windows(app):
        for node in descendants(top):
            if "focusable" in states(node) and re.search(pattern, node.name or ""):
                focus(node)
                return
    problem("focus: no control named '%s'" % pattern)


def main():
    command, names = sys.argv[1], sys.argv[2:]
    app = None
    end = time.monotonic() + 10
    while app is None and time.monotonic() < end:
        app = program()
        if app is None:
            time.sleep(0.1)
    if app is None:
        print("problem: no program named Tintavo on the accessibility bus")
        return 1
    if command == "walk":
        for which in names:
            walk(app, which)
    elif command == "press":
        press(app, names)
    elif command == "focus":
        focus_named(app, names[0])
    elif command == "follow":
        follow(app)
    else:
        print("usage: a11y_tree.py walk WINDOW... | press NAME... | focus PATTERN | follow")
        return 2
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
