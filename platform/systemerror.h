// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstring>

namespace tintavo::platform {

// The system's text for an errno value, in the locale's language ("Permission denied").
inline QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// "…/tintavo.lock: Is a directory": the path a call failed on, and why.
inline QString pathError(const QString &path, int error)
{
    return path + QStringLiteral(": ") + errorText(error);
}

} // namespace tintavo::platform
