// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

namespace tintavo::platform {

// The windowing system the toolkit will show the window on, read as the toolkit reads it: the
// "-platform NAME" argument, else QT_QPA_PLATFORM, else Wayland where a Wayland display is given
// or the session says it is a Wayland one, then X11; of a list ("wayland;xcb") the first that can
// be had. Needs no application object.
struct DisplayInUse
{
    enum class Kind {
        X11, // `name`: the X display of a "-display NAME" argument, else $DISPLAY; may be empty
        Wayland, // `name`: the path of the compositor's socket
        OwnScreen, // a screen of this process alone: offscreen, minimal, vnc, a framebuffer
    };
    Kind kind = Kind::X11;
    QByteArray name;
};

DisplayInUse displayInUse(int argc, char **argv);

// Why the windowing system the toolkit is about to use cannot be reached, in one line naming the
// display ("cannot open the X display \":99\""), or nullopt when it can. The toolkit itself would
// abort with a long message. Only X11 is tried, and only where the toolkit will choose it.
std::optional<std::string> unreachableDisplay(int argc, char **argv);

} // namespace tintavo::platform
