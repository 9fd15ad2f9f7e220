#include "platform/displaycheck.h"

#include <QByteArray>
#include <QtGlobal>

#ifdef TINTAVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tintavo::platform {

namespace {

// The toolkit takes X11 where nothing else is asked for and no Wayland display is there; a list
// of platforms ("wayland;xcb") or another platform reports for itself.
bool toolkitWillUseX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return platform == "xcb" || platform.startsWith("xcb:");
}

QByteArray displayName(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-display") == 0)
            return argv[i + 1];
    }
    return qgetenv("DISPLAY");
}

} // namespace

std::optional<std::string> unreachableDisplay(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && displayName(argc, argv).isEmpty())
        return "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    if (!toolkitWillUseX11())
        return std::nullopt;
    const QByteArray name = displayName(argc, argv);
    if (name.isEmpty())
        return "cannot open an X display: DISPLAY is unset";
#ifdef TINTAVO_HAVE_XCB
    xcb_connection_t *connection = xcb_connect(name.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return "cannot open the X display \"" + name.toStdString() + "\"";
#endif
    return std::nullopt;
}

} // namespace tintavo::platform
