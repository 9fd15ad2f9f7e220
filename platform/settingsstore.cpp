// SPDX-License-Identifier: MIT
#include "platform/settingsstore.h"

#include "core/initext.h"
#include "platform/settingslocation.h"
#include "platform/settingslog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace tintavo::platform {

namespace {

qint64 wallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The pause before the first retry of values due, doubled at each retry that finds the lock still
// held, up to the last.
constexpr std::chrono::milliseconds kFirstRetry {50};
constexpr std::chrono::milliseconds kLongestRetry {1000};

} // namespace

Q_LOGGING_CATEGORY(lcSettings, "tintavo.settings")

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath))
{
    if (m_filePath.isEmpty())
        return;
    m_known = load(QFile::encodeName(m_filePath));
    if (!m_known.readable())
        sayRefused(m_known);
    tidyAtStart();
}

SettingsStore::~SettingsStore()
{
    finish(kFinishWait);
}

SettingsStore::Lines SettingsStore::load(const QByteArray &path)
{
    FileBytes file = readSmallFile(path, kMaxFileSize);
    return {file.state, file.error, ini::splitLines(std::move(file.bytes))};
}

std::optional<QString> SettingsStore::peek(const QString &filePath, const SettingKey &key)
{
    const Lines file = load(QFile::encodeName(filePath));
    const auto at = ini::findKey(file.lines, key.section, key.key);
    if (!at)
        return std::nullopt;
    return QString::fromUtf8(ini::lineValue(file.lines.at(*at)));
}

std::optional<QString> SettingsStore::read(const char *section, const char *key) const
{
    const auto at = ini::findKey(m_known.lines, section, key);
    if (!at)
        return std::nullopt;
    return QString::fromUtf8(ini::lineValue(m_known.lines.at(*at)));
}

void SettingsStore::tidyAtStart()
{
    // A side file exists only while its writer holds the lock. So a side file seen while holding
    // the lock was left by a writer that died before its rename: it goes, as does a journal whose
    // writer died before it was whole. Whole journals are folded into the file. When the lock is
    // taken, all of that waits for a later writer rather than hold this start up, and the
    // journals are only read over the file.
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(m_filePath));
    if (!target)
        return;
    const QByteArray folder = folderOf(*target);
    const QList<std::pair<QByteArray, pid_t>> sideFiles = ownFiles(folder, nameOf(*target), kSideFileInfix);
    const QList<std::pair<QByteArray, pid_t>> journalFiles = ownFiles(folder, nameOf(*target), kJournalInfix);
    if (sideFiles.isEmpty() && journalFiles.isEmpty())
        return;
    const WriteLock lock(lockPathOf(*target), std::chrono::milliseconds(0));
    if (!lock.held()) {
        if (m_known.readable())
            overlay(m_known.lines, readJournals(*target, kMaxFileSize));
        return;
    }
    for (const auto &[path, writer] : sideFiles) {
        if (isRegularFile(path))
            ::unlink(path.constData());
    }
    const QList<Journal> whole = readJournals(*target, kMaxFileSize);
    sweepTornJournals(journalFiles, whole);
    if (whole.isEmpty() || !m_known.readable())
        return;
    if (foldIn(*target, {}, nullptr, lock.fd()))
        m_known = load(QFile::encodeName(m_filePath));
    else
        overlay(m_known.lines, whole);
}

SettingsStore::WriteResult SettingsStore::write(const QList<Change> &changes)
{
    if (m_filePath.isEmpty())
        return WriteResult::Refused;
    const qint64 when = wallClockNs();
    const QByteArray path = QFile::encodeName(m_filePath);
    Lines now = load(path);
    QList<DueLine> lines;
    for (const Change &change : changes) {
        // Values are one line of text; a line break would split the value into a second, foreign line.
        QByteArray valueBytes = change.value.toUtf8();
        valueBytes.replace('\n', ' ').replace('\r', ' ');
        const QByteArray section(change.key.section);
        const QByteArray key(change.key.key);
        const std::optional<qsizetype> at = ini::findKey(now.lines, section, key);
        lines.append(
            {section, key, key + '=' + valueBytes, when, true, at ? std::optional(now.lines.at(*at)) : std::nullopt});
    }

    // Values already due mean the lock was held a moment ago: a look costs nothing, a wait would
    // cost each of a run of writes its own few milliseconds.
    const bool wasDue = !m_due.isEmpty();
    if (!wasDue) {
        // Most writes at start-up store what is already there; those cost no lock and no flush.
        if (!now.readable()) {
            sayRefused(now);
            return WriteResult::Refused;
        }
        if (const std::optional<QByteArray> target = followLinks(path))
            overlay(now.lines, readJournals(*target, kMaxFileSize));
        const bool stored = std::all_of(lines.begin(), lines.end(), [&](const DueLine &line) {
            const auto at = ini::findKey(now.lines, line.section, line.key);
            return at && now.lines.at(*at) == line.line;
        });
        if (stored) {
            for (const DueLine &line : std::as_const(lines))
                ini::setLine(m_known.lines, line.section, line.key, line.line);
            return WriteResult::Saved;
        }
    }
    for (const DueLine &line : std::as_const(lines)) {
        m_due.removeIf([&](const DueLine &due) { return due.section == line.section && due.key == line.key; });
        m_due.append(line);
    }
    QList<QByteArray> refused;
    switch (flush(wasDue ? std::chrono::milliseconds(0) : kLockTry, &refused)) {
    case Flush::Busy:
        for (const DueLine &line : std::as_const(lines))
            ini::setLine(m_known.lines, line.section, line.key, line.line);
        return WriteResult::Due;
    case Flush::Failed:
        return WriteResult::Refused;
    case Flush::Done:
        break;
    }
    // The fold has brought what this store reads back up to date with the file.
    const bool allSaved = std::none_of(lines.begin(), lines.end(),
        [&](const DueLine &line) { return refused.contains(line.section + '/' + line.key); });
    return allSaved ? WriteResult::Saved : WriteResult::Refused;
}

SettingsStore::Flush SettingsStore::flush(std::chrono::milliseconds wait, QList<QByteArray> *refusedKeys)
{
    if (m_due.isEmpty())
        return Flush::Done;
    const QByteArray path = QFile::encodeName(m_filePath);
    const std::optional<QByteArray> target = followLinks(path);
    if (!target) {
        dropDue(errorText(errno));
        return Flush::Failed;
    }
    for (const QByteArray &folder : {folderOf(path), folderOf(*target)}) {
        if (!QDir().mkpath(QFile::decodeName(folder))) {
            dropDue(QStringLiteral("cannot make the folder %1").arg(QFile::decodeName(folder)));
            return Flush::Failed;
        }
    }
    // Beside the file really written, so that every writer of one file takes one lock, whichever
    // link it came through.
    const QByteArray lockPath = lockPathOf(*target);
    const WriteLock lock(lockPath, wait);
    if (!lock.held() && !lock.unsupported()) {
        if (!lock.busy()) {
            dropDue(lock.why(lockPath));
            return Flush::Failed;
        }
        retryLater();
        // Copies writing at the same moment wait on each other for milliseconds; a lock held for
        // more than a second is worth a word.
        if (m_retryPause >= kLongestRetry) {
            sayOnce(LockBusy,
                QStringLiteral("%1 is locked by another program; settings are kept and saved as soon as it lets go")
                    .arg(QFile::decodeName(lockPath)));
        }
        return Flush::Busy;
    }
    const bool folded = foldIn(*target, m_due, refusedKeys, lock.fd());
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
    return folded ? Flush::Done : Flush::Failed;
}

bool SettingsStore::foldIn(
    const QByteArray &target, const QList<DueLine> &own, QList<QByteArray> *refusedKeys, int lockFd)
{
    // Another copy may have written since any look before the lock: the changes go onto the file
    // as it is now, the journals' and ours in the order they were set.
    Lines now = load(target);
    if (!now.readable()) {
        sayRefused(now);
        return false;
    }
    const QList<Journal> journals = readJournals(target, kMaxFileSize);
    QList<DueLine> times = readTimes(lockFd);
    QList<DueLine> all;
    for (const Journal &journal : journals)
        all += journal.lines;
    all += own;
    std::stable_sort(all.begin(), all.end(), [](const DueLine &a, const DueLine &b) { return a.when < b.when; });
    QByteArray bytes = ini::joinLines(now.lines);
    bool changed = false;
    bool timesChanged = false;
    for (const DueLine &due : std::as_const(all)) {
        const std::optional<qsizetype> at = ini::findKey(now.lines, due.section, due.key);
        const std::optional<QByteArray> current = at ? std::optional(now.lines.at(*at)) : std::nullopt;
        const auto time = std::find_if(
            times.begin(), times.end(), [&](const DueLine &t) { return t.section == due.section && t.key == due.key; });
        // Whether a value set later is in the file already. A value of ours meets no other when the
        // key is as this store saw it at the write: it goes in whatever the times say, so that a
        // clock set back since never costs a write. Otherwise, when it was set is known when a
        // writer of ours put it there; a change no one timed (an edit by hand, an earlier
        // version) came after this store saw the key, and so after the value that waited.
        const bool untouched = due.own && current == due.base;
        const bool timed = time != times.end() && time->line == current;
        const bool laterThere = !untouched && (timed ? time->when > due.when : due.own);
        if (laterThere)
            continue;
        const QList<QByteArray> before = now.lines;
        if (ini::setLine(now.lines, due.section, due.key, due.line)) {
            QByteArray after = ini::joinLines(now.lines);
            if (after.size() > kMaxFileSize) {
                now.lines = before;
                if (refusedKeys)
                    refusedKeys->append(due.section + '/' + due.key);
                sayOnce(WouldGrowTooLarge,
                    QStringLiteral("%1 would grow past %2 bytes, more than settings are read from; values that "
                                   "would make it larger are not saved")
                        .arg(m_filePath)
                        .arg(kMaxFileSize));
                continue;
            }
            bytes = std::move(after);
            changed = true;
        }
        const DueLine stamp {due.section, due.key, due.line, due.when, false, std::nullopt};
        if (time != times.end())
            *time = stamp;
        else
            times.append(stamp);
        timesChanged = true;
    }
    if (changed && !replace(target, bytes))
        return false;
    if (timesChanged)
        writeTimes(lockFd, times);
    for (const Journal &journal : journals)
        ::unlink(journal.path.constData());
    // What this store reads back for each value of its own is what the file holds now: the value,
    // or what stands in its place when it was not saved.
    for (const DueLine &due : own) {
        if (const std::optional<qsizetype> at = ini::findKey(now.lines, due.section, due.key))
            ini::setLine(m_known.lines, due.section, due.key, now.lines.at(*at));
        else if (const std::optional<qsizetype> known = ini::findKey(m_known.lines, due.section, due.key))
            m_known.lines.removeAt(*known);
    }
    return true;
}

void SettingsStore::dropDue(const QString &why)
{
    sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, why));
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
}

void SettingsStore::retryLater()
{
    // Without an event loop nothing retries; what is due goes with the next write or the finish.
    if (!QCoreApplication::instance())
        return;
    if (!m_retry) {
        m_retry = std::make_unique<QTimer>();
        m_retry->setSingleShot(true);
        QObject::connect(
            m_retry.get(), &QTimer::timeout, m_retry.get(), [this] { flush(std::chrono::milliseconds(0)); });
    }
    if (m_retry->isActive())
        return;
    m_retryPause
        = m_retryPause == std::chrono::milliseconds() ? kFirstRetry : std::min(m_retryPause * 2, kLongestRetry);
    m_retry->start(m_retryPause);
}

void SettingsStore::finish(std::chrono::milliseconds wait)
{
    if (m_due.isEmpty() || flush(wait) != Flush::Busy)
        return;
    // Still locked: most likely a copy stopped in the middle of a write, which may stay stopped
    // for good. Waiting longer would keep this one from ending for nothing, and dropping the
    // values would lose what the user set; a journal keeps them for the next writer.
    const qsizetype count = m_due.size();
    const std::optional<QByteArray> target = followLinks(QFile::encodeName(m_filePath));
    const std::optional<QByteArray> journal = target ? setAside(*target, m_due) : std::nullopt;
    if (journal) {
        sayOnce(SetAside,
            QStringLiteral("%1 stayed locked; %2 settings wait in %3 for the next copy that writes")
                .arg(QFile::decodeName(lockPathOf(*target)))
                .arg(count)
                .arg(QFile::decodeName(*journal)));
    } else {
        sayOnce(WriteFailed,
            QStringLiteral("cannot save settings to %1: %2; %3 settings were not saved")
                .arg(m_filePath, errorText(errno))
                .arg(count));
    }
    m_due.clear();
    if (m_retry)
        m_retry->stop();
    m_retryPause = {};
}

bool SettingsStore::replace(const QByteArray &target, const QByteArray &bytes)
{
    if (const int error = replaceFile(target, bytes)) {
        sayOnce(WriteFailed, QStringLiteral("cannot save settings to %1: %2").arg(m_filePath, errorText(error)));
        return false;
    }
    return true;
}

void SettingsStore::sayRefused(const Lines &file)
{
    QString why;
    switch (file.state) {
    case FileState::NotAFile:
        why = QStringLiteral("is not a regular file");
        break;
    case FileState::TooLarge:
        why = QStringLiteral("is larger than %1 bytes, too large to be settings").arg(kMaxFileSize);
        break;
    case FileState::Unreadable:
        why = QStringLiteral("cannot be read (%1)").arg(errorText(file.error));
        break;
    case FileState::Missing:
    case FileState::Read:
        return;
    }
    sayOnce(FileRefused,
        QStringLiteral("%1 %2: settings start from their defaults and are not saved").arg(m_filePath, why));
}

void SettingsStore::sayOnce(Trouble trouble, const QString &text)
{
    if (m_said & trouble)
        return;
    m_said |= trouble;
    qCWarning(lcSettings, "%s", qUtf8Printable(text));
}

} // namespace tintavo::platform
