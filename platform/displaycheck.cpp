// SPDX-License-Identifier: MIT
#include "platform/displaycheck.h"

#include "platform/x11/displayprobe.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tintavo::platform {

namespace {

// The value of the toolkit's option `option` ("-display NAME"), if given.
std::optional<QByteArray> toolkitOption(int argc, char **argv, const char *option)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], option) == 0)
            return QByteArray(argv[i + 1]);
    }
    return std::nullopt;
}

QByteArray xDisplayName(int argc, char **argv)
{
    return toolkitOption(argc, argv, "-display").value_or(qgetenv("DISPLAY"));
}

// The toolkit's own order where nothing names a platform: Wayland first where the session is
// one, X11 where a display is given, X11 in any case as the last resort.
QByteArray defaultPlatforms()
{
    QList<QByteArray> order;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        order.append("wayland");
    order.append("xcb");
    return order.join(';');
}

QByteArray platformList(int argc, char **argv)
{
    if (const std::optional<QByteArray> named = toolkitOption(argc, argv, "-platform"))
        return *named;
    const QByteArray variable = qgetenv("QT_QPA_PLATFORM");
    return variable.isEmpty() ? defaultPlatforms() : variable;
}

// The compositor's socket: WAYLAND_DISPLAY (wayland-0 where unset) in the runtime folder, or the
// path it names.
QByteArray waylandSocketPath()
{
    QByteArray name = qgetenv("WAYLAND_DISPLAY");
    if (name.isEmpty())
        name = "wayland-0";
    if (name.startsWith('/'))
        return name;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QByteArray() : runtime + '/' + name;
}

bool acceptsConnections(const QByteArray &socketPath)
{
    sockaddr_un address {};
    if (socketPath.isEmpty() || socketPath.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    // Not blocking: a compositor whose queue is full has a listener all the same, and the start
    // never waits on it here.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool listening = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return listening;
}

// Where a Wayland platform plugin is not installed the toolkit passes on to the next platform.
bool waylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    for (const QString &folder : std::as_const(folders)) {
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

} // namespace

DisplayInUse displayInUse(int argc, char **argv)
{
    const QList<QByteArray> platforms = platformList(argc, argv).split(';');
    std::optional<DisplayInUse> firstWayland;
    for (const QByteArray &entry : platforms) {
        // "xcb:option=value": the options do not change the display.
        const QByteArray platform = entry.split(':').first().trimmed().toLower();
        if (platform.isEmpty())
            continue;
        if (platform == "xcb")
            return {DisplayInUse::Kind::X11, xDisplayName(argc, argv)};
        if (platform.startsWith("wayland")) {
            const QByteArray socket = waylandSocketPath();
            if (acceptsConnections(socket) && waylandPluginInstalled())
                return {DisplayInUse::Kind::Wayland, socket};
            if (!firstWayland)
                firstWayland = {DisplayInUse::Kind::Wayland, socket};
            continue;
        }
        return {DisplayInUse::Kind::OwnScreen, platform};
    }
    // Nothing in a list the user gave can be had; the toolkit says so itself.
    return firstWayland.value_or(DisplayInUse {DisplayInUse::Kind::X11, xDisplayName(argc, argv)});
}

std::optional<std::string> unreachableDisplay(int argc, char **argv)
{
    const bool platformNamed
        = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || toolkitOption(argc, argv, "-platform");
    if (!platformNamed && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && xDisplayName(argc, argv).isEmpty())
        return "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    const DisplayInUse display = displayInUse(argc, argv);
    if (display.kind != DisplayInUse::Kind::X11)
        return std::nullopt;
    if (display.name.isEmpty())
        return "cannot open an X display: DISPLAY is unset";
    if (!x11::displayOpens(display.name))
        return "cannot open the X display \"" + display.name.toStdString() + "\"";
    return std::nullopt;
}

} // namespace tintavo::platform
