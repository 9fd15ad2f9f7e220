#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tintavo::platform {

// The per-user settings store: text values addressed by section and key, kept in one INI file
// ("[Exec]", "nLeft=-300"). Reads come from the file as it was at start; every write re-reads the
// file, changes the one line and puts the whole file in place at once, so a crash or an immediate
// end never leaves half a file and a value written is on disk before write() returns. Lines the
// store does not understand are kept byte for byte.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/<application>/<application>.conf (~/.config/... when unset).
    static QString defaultFilePath(const QString &application);

    QString filePath() const { return m_filePath; }

    // The stored text, or nullopt when the key was never written (or the file cannot be read).
    std::optional<QString> read(const char *section, const char *key) const;

    // Creates or replaces the value. Returns false when it could not be written: the folder or file
    // is not writable, a directory stands where the file should be, or the file exists but cannot be
    // read (writing then would lose the values in it).
    bool write(const char *section, const char *key, const QString &value);

private:
    struct Lines
    {
        bool readable = true;
        QList<QByteArray> lines;
    };
    static Lines load(const QString &path);
    static bool replaceFile(const QString &path, const QByteArray &bytes);
    static std::optional<qsizetype> findKey(
        const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key);

    QString m_filePath;
    Lines m_atStart;
};

} // namespace tintavo::platform
