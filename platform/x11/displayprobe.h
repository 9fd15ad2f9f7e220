// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

namespace tintavo::platform::x11 {

// Whether the X display `name` (":99", "host:0.1") accepts a connection now. Opens one of its own and
// closes it at once: asked before there is an application, whose toolkit would abort instead.
bool displayOpens(const QByteArray &name);

} // namespace tintavo::platform::x11
