// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace tintavo {

// The language the program speaks to a user who reads `uiLanguages`, first choice first: "ja" for
// the Japanese texts the code is written with, "en" for the English translation, or empty for the
// C/POSIX locale, which also gets the Japanese texts but none of Qt's own translations. The first
// entry that is Japanese or English decides; a list with neither gets English.
QString interfaceLanguage(const QStringList &uiLanguages);

// Loads the program's translation for `language` ("en") and Qt's own for it (the colour dialog's
// texts, when installed), and installs them in the application; "ja" and "" need no translation
// of ours. Returns false when the program's own translation could not be loaded.
bool installTranslations(const QString &language);

// As above, for the desktop's languages; gives the language chosen.
QString installTranslations();

} // namespace tintavo
