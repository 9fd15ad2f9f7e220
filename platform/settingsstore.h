#pragma once

#include "app/settingkeys.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tintavo::platform {

// The per-user settings store: text values addressed by section and key, kept in one INI file
// ("[Exec]", "nLeft=-300"). Reads come from the file as it was at start; every write re-reads the
// file, changes the one line and puts the whole file in place at once, so a crash, an immediate
// end or a power cut never leaves half a file and a value written is on disk before write()
// returns. Copies writing at the same time take turns on a lock file beside the settings file
// ("Tintavo.conf.lock"), so none loses what another wrote. Lines the store does not understand
// are kept byte for byte. A settings file that is a symbolic link stays one: writes go to the
// file it points to. What the store refuses (a file too large, a folder in its place) it says
// once on standard error, through the logging category "tintavo.settings".
// Our own INI code rather than QSettings, which rewrites the whole file in its own form (dropping
// comments and lines it does not know, escaping keys) and saves later rather than before returning.
class SettingsStore
{
public:
    // An empty path stands for no file: nothing is read and every write is refused.
    explicit SettingsStore(QString filePath);

    // $XDG_CONFIG_HOME/<application>/<application>.conf, ~/.config/... when that is unset, the
    // home folder coming from the user database when HOME is unset too. Empty, said on standard
    // error, when the user has no home folder at all.
    static QString defaultFilePath(const QString &application);

    // Files larger than this are not settings of ours: they are not read, and no write makes the
    // file grow past it, so a file this store wrote always loads again.
    static constexpr qint64 kMaxFileSize = 1 << 20;

    QString filePath() const { return m_filePath; }

    // The stored text, or nullopt when the key was never written (or the file cannot be read).
    std::optional<QString> value(const SettingKey &key) const { return read(key.section, key.key); }

    // Creates or replaces the value. Returns false when it could not be written: the folder or file
    // is not writable, a directory stands where the file should be, the file exists but cannot be
    // read (writing then would lose the values in it), or the value would make the file larger
    // than kMaxFileSize. Each kind of failure is said once, with the path and the reason.
    bool write(const SettingKey &key, const QString &value) { return write(key.section, key.key, value); }

private:
    std::optional<QString> read(const char *section, const char *key) const;
    bool write(const char *section, const char *key, const QString &value);

    enum class FileState { Missing, Read, NotAFile, TooLarge, Unreadable };
    struct Lines
    {
        FileState state = FileState::Missing;
        int error = 0; // errno when Unreadable
        QList<QByteArray> lines;
        bool readable() const { return state == FileState::Missing || state == FileState::Read; }
    };
    // Each kind of trouble is said once per store, however many writes meet it.
    enum Trouble : unsigned { FileRefused = 1, WouldGrowTooLarge = 2, LockBusy = 4, WriteFailed = 8 };

    static Lines load(const QByteArray &path);
    static std::optional<qsizetype> findKey(
        const QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key);
    static bool setLine(
        QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key, const QByteArray &line);
    void sweepDeadWritersSideFiles();
    bool replaceFile(const QByteArray &target, const QByteArray &bytes);
    void sayRefused(const Lines &file);
    void sayOnce(Trouble trouble, const QString &text);

    QString m_filePath;
    Lines m_atStart;
    unsigned m_said = 0;
};

} // namespace tintavo::platform
