// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tintavo::platform {

// Where the settings file lives: the path the program starts with, and the file really written
// when that path is a symbolic link.

// $XDG_CONFIG_HOME/<application>/<application>.conf, ~/.config/... when that is unset, the home
// folder coming from the user database when HOME is unset too. Empty, said on standard error,
// when the user has no home folder at all.
QString defaultSettingsPath(const QString &application);

// The file a path finally names, its symbolic links followed as open() follows them; it may not
// exist yet (the target of a dangling link). nullopt, with errno set, for a loop of links.
std::optional<QByteArray> followLinks(QByteArray path);

} // namespace tintavo::platform
