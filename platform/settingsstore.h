// SPDX-License-Identifier: MIT
#pragma once

#include "core/settingkeys.h"
#include "platform/durablefile.h"
#include "platform/settingsjournal.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;

namespace tintavo::platform {

// The per-user settings store: text values addressed by section and key, kept in one INI file
// ("[Exec]", "nLeft=-300"). Reads come from the file as it was at start, with this store's own
// writes over it. A write re-reads the file, changes its lines and puts the whole file in place at
// once, so a crash, an immediate end or a power cut never leaves half a file.
// Copies writing at the same time take turns on a lock file beside the file really written (the
// end of any symbolic links: "Tintavo.conf.lock"), so none loses what another wrote. The lock is
// never waited for on the caller's behalf for more than a few milliseconds: a value that finds it
// held (a copy stopped with Ctrl+Z in the middle of a write) is kept as due, reads back as written,
// and is saved by a retry once the lock is free, together with everything else due, in one
// rewrite. What is still due when the store goes (finish()) and the lock stays held is set aside
// in a journal beside the file ("Tintavo.conf.due-<pid>-<hex>", each value after a "; at <ns>" line
// giving when it was set), which every start reads over the file and the next writer that holds the
// lock folds in and deletes. Values go in in the order they were set, whichever copy gets to the
// file first: a writer keeps in the lock file the moment each value it put in the file was set, so
// a value that waited never overwrites one set after it, and when the file holds a value this
// store cannot time (an edit by hand) that came after a value that waited, the one that waited
// yields as well. What a value that yields leaves in the file is what the store reads back.
// Lines the store does not understand are kept byte for byte. A settings file that is a symbolic
// link stays one: writes go to the file it points to. What the store refuses (a file too large, a
// folder in its place) it says once on standard error, through the logging category
// "tintavo.settings".
// Our own INI code rather than QSettings, which rewrites the whole file in its own form (dropping
// comments and lines it does not know, escaping keys) and saves later rather than before returning.
// This class owns what is due, its retries and the order values go in; the text's edits are
// core/initext.h's, the side file, lock and sweep platform/durablefile.h's, the journals and the
// lock file's times platform/settingsjournal.h's, where the file lives platform/settingslocation.h's.
class SettingsStore
{
public:
    // An empty path stands for no file: nothing is read and every write is refused.
    explicit SettingsStore(QString filePath);
    // Finishes, waiting at most kFinishWait for the lock.
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // Files larger than this are not settings of ours: they are not read, and no write makes the
    // file grow past it, so a file this store wrote always loads again.
    static constexpr qint64 kMaxFileSize = 1 << 20;
    // The longest a write waits for another copy's lock before keeping its values as due: less
    // than a frame, and far longer than another copy's rewrite takes.
    static constexpr std::chrono::milliseconds kLockTry {10};
    // The longest the end of the store waits for the lock before setting what is due aside.
    static constexpr std::chrono::milliseconds kFinishWait {500};

    QString filePath() const { return m_filePath; }

    // The stored text, or nullopt when the key was never written (or the file cannot be read).
    std::optional<QString> value(const SettingKey &key) const { return read(key.section, key.key); }
    // The same from the file at `filePath` as it stands, for a run that must leave the file alone:
    // no store is made, nothing is tidied or folded in, and values still waiting beside the file
    // are not seen.
    static std::optional<QString> peek(const QString &filePath, const SettingKey &key);

    enum class WriteResult {
        Saved, // on disk before write() returned
        Due, // another program holds the lock: saved as soon as it lets go, or set aside at the finish
        Refused, // not saved, and said on standard error
    };
    struct Change
    {
        SettingKey key;
        QString value;
    };
    // Creates or replaces the values, all in one rewrite of the file. Refused when they cannot be
    // written: the folder or file is not writable, a directory stands where the file should be,
    // the file exists but cannot be read (writing then would lose the values in it), or a value
    // would make the file larger than kMaxFileSize (the others are saved). Each kind of failure is
    // said once, with the path and the reason.
    WriteResult write(const QList<Change> &changes);
    WriteResult write(const SettingKey &key, const QString &value) { return write({{key, value}}); }

    // Whether values wait for the lock.
    bool hasDue() const { return !m_due.isEmpty(); }
    // Saves what is due, waiting at most `wait` for the lock; what is still due then goes to a
    // journal, so that nothing written is lost and the end never waits longer than that.
    void finish(std::chrono::milliseconds wait);

private:
    std::optional<QString> read(const char *section, const char *key) const;

    struct Lines
    {
        FileState state = FileState::Missing;
        int error = 0; // errno when Unreadable
        QList<QByteArray> lines;
        bool readable() const { return state == FileState::Missing || state == FileState::Read; }
    };
    enum class Flush { Done, Busy, Failed };
    // Each kind of trouble is said once per store, however many writes meet it.
    enum Trouble : unsigned {
        FileRefused = 1,
        WouldGrowTooLarge = 2,
        LockBusy = 4,
        WriteFailed = 8,
        SetAside = 16,
    };

    static Lines load(const QByteArray &path);
    void tidyAtStart();
    Flush flush(std::chrono::milliseconds wait, QList<QByteArray> *refusedKeys = nullptr);
    bool foldIn(const QByteArray &target, const QList<DueLine> &own, QList<QByteArray> *refusedKeys, int lockFd);
    void dropDue(const QString &why);
    void retryLater();
    bool replace(const QByteArray &target, const QByteArray &bytes);
    void sayRefused(const Lines &file);
    void sayOnce(Trouble trouble, const QString &text);

    QString m_filePath;
    Lines m_known;
    QList<DueLine> m_due;
    std::unique_ptr<QTimer> m_retry;
    std::chrono::milliseconds m_retryPause {};
    unsigned m_said = 0;
};

} // namespace tintavo::platform
