#pragma once

#include <optional>
#include <string>

namespace tintavo::platform {

// Why the windowing system the toolkit is about to use cannot be reached, in one line naming the
// display ("cannot open the X display \":99\""), or nullopt when it can. The toolkit itself would
// abort with a long message. Only X11 is tried, and only where the toolkit will choose it:
// QT_QPA_PLATFORM unset or naming xcb alone, and no Wayland display given; the display is the one
// of a "-display NAME" argument, else $DISPLAY. Needs no application object.
std::optional<std::string> unreachableDisplay(int argc, char **argv);

} // namespace tintavo::platform
