// SPDX-License-Identifier: MIT
#include "platform/settingslocation.h"

#include "platform/durablefile.h"
#include "platform/settingslog.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tintavo::platform {

namespace {

// Symbolic links followed before a path counts as a loop, as many as the kernel follows.
constexpr int kMaxLinks = 40;

// The home folder from the user database, for a start without HOME (a service, "env -i"). A home
// there that does not exist (nobody's "/nonexistent") or is the root of the file system counts as
// none: the settings would otherwise land in a folder that is not the user's.
QString homeFromUserDatabase()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : size_t(16384));
    passwd entry {};
    passwd *found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
        && buffer.size() < (size_t(1) << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir)
        return {};
    QString home = QDir::cleanPath(QFile::decodeName(found->pw_dir));
    if (!QDir::isAbsolutePath(home) || home == u"/" || !QFileInfo(home).isDir())
        return {};
    return home;
}

// XDG_CONFIG_HOME, else ~/.config; a relative XDG_CONFIG_HOME or HOME is ignored, as the XDG rules
// say. Empty when there is no home folder at all.
QString configFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home))
        home = homeFromUserDatabase();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".config"));
}

} // namespace

QString defaultSettingsPath(const QString &application)
{
    const QString folder = configFolder();
    if (folder.isEmpty()) {
        qCWarning(lcSettings,
            "no home folder (HOME is unset and the user database names none): settings start "
            "from their defaults and are not saved");
        return {};
    }
    return QDir(folder).filePath(application + u'/' + application + QStringLiteral(".conf"));
}

std::optional<QByteArray> followLinks(QByteArray path)
{
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st
        { };
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return std::nullopt;
        if (n == target.size()) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        target.truncate(n);
        // A relative target counts from the link's own folder.
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

} // namespace tintavo::platform
