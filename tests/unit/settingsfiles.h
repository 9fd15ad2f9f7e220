// SPDX-License-Identifier: MIT
#pragma once
// What the settings tests do with the files beside the store: read and write them as a user or
// another program would, list the journals, and catch what the store says.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace tintavo::testing {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// What the store says on standard error, caught for the length of one test.
class SettingsMessages
{
public:
    SettingsMessages()
    {
        s_said.clear();
        s_previous = qInstallMessageHandler(&SettingsMessages::catchOne);
    }
    ~SettingsMessages() { qInstallMessageHandler(s_previous); }
    SettingsMessages(const SettingsMessages &) = delete;
    SettingsMessages &operator=(const SettingsMessages &) = delete;

    const QStringList &said() const { return s_said; }

private:
    static void catchOne(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "tintavo.settings") == 0)
            s_said.append(text);
        else
            s_previous(type, context, text);
    }
    static inline QStringList s_said;
    static inline QtMessageHandler s_previous = nullptr;
};

inline QStringList journalsBeside(const QString &path)
{
    const QFileInfo file(path);
    return QDir(file.absolutePath())
        .entryList({file.fileName() + QStringLiteral(".due-*")}, QDir::Files | QDir::Hidden);
}

} // namespace tintavo::testing
