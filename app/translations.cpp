// SPDX-License-Identifier: MIT
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tintavo {

QString interfaceLanguage(const QStringList &uiLanguages)
{
    for (const QString &entry : uiLanguages) {
        // "en-US", "en_GB.UTF-8" and "ja" all start with the language.
        QString language = entry.section(u'-', 0, 0).section(u'_', 0, 0).section(u'.', 0, 0).toLower();
        if (language == u"c" || language == u"posix")
            return {};
        if (language == u"ja" || language == u"en")
            return language;
    }
    return uiLanguages.isEmpty() ? QString() : QStringLiteral("en");
}

bool installTranslations(const QString &language)
{
    if (language.isEmpty())
        return true;
    // Kept for the life of the process, as the application holds on to them.
    auto *qtOwn = new QTranslator(QCoreApplication::instance());
    if (qtOwn->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtOwn);
    else
        delete qtOwn;
    if (language == u"ja")
        return true;
    auto *ours = new QTranslator(QCoreApplication::instance());
    if (!ours->load(QStringLiteral(":/translations/tintavo_") + language)) {
        delete ours;
        return false;
    }
    QCoreApplication::installTranslator(ours);
    return true;
}

namespace {

// The locale of the desktop's messages as the C library reads it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set, the C locale where none is.
QString messagesLocale()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

} // namespace

QString installTranslations()
{
    // gettext passes over LANGUAGE where the messages locale is C or POSIX, and so does the choice
    // here: such a desktop gets the source texts whatever LANGUAGE says.
    const QString messages = messagesLocale();
    const bool cLocale = interfaceLanguage({messages}).isEmpty();
    QString language = interfaceLanguage(cLocale ? QStringList {messages} : QLocale::system().uiLanguages());
    installTranslations(language);
    return language;
}

} // namespace tintavo
