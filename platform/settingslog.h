// SPDX-License-Identifier: MIT
#pragma once

#include <QLoggingCategory>

namespace tintavo::platform {

// "tintavo.settings": what the settings store refuses or cannot save, said once on standard error.
// Defined in settingsstore.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)

} // namespace tintavo::platform
