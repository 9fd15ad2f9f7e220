// SPDX-License-Identifier: MIT
#include "platform/settingsjournal.h"

#include "core/initext.h"
#include "platform/durablefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tintavo::platform {

namespace {

// The last line of a journal.
constexpr char kJournalEnd[] = "; end";
// In a journal, the line before a value. A journal of an earlier version has none; its values
// count as set when the file was written.
constexpr char kValueTime[] = "; at ";
// The first line of the lock file's text. Nothing else reads or writes the lock file's text.
constexpr char kTimesHeader[] = "; when each value in the settings file was set, for the copies writing it";
// More than a lock file of ours holds; anything past it is not read.
constexpr qsizetype kMaxTimesSize = 1 << 16;

} // namespace

QList<Journal> readJournals(const QByteArray &target, qint64 maxSize)
{
    QList<Journal> journals;
    for (const auto &[path, writer] : ownFiles(folderOf(target), nameOf(target), kJournalInfix)) {
        struct stat st
        { };
        if (!isRegularFile(path, &st))
            continue;
        const FileBytes file = readSmallFile(path, maxSize);
        const QList<QByteArray> lines = ini::splitLines(file.bytes);
        if (file.state != FileState::Read || lines.isEmpty() || lines.back() != kJournalEnd)
            continue;
        Journal journal {path, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, {}};
        QByteArray section;
        std::optional<qint64> setAt;
        for (const QByteArray &line : lines) {
            if (const auto name = ini::sectionName(line)) {
                section = *name;
            } else if (const auto key = ini::lineKey(line)) {
                journal.lines.append({section, *key, line, setAt.value_or(journal.when), false, std::nullopt});
                setAt.reset();
            } else if (line.startsWith(kValueTime)) {
                bool ok = false;
                const qint64 ns = line.mid(qsizetype(std::strlen(kValueTime))).toLongLong(&ok);
                setAt = ok ? std::optional(ns) : std::nullopt;
            }
        }
        journals.append(journal);
    }
    std::sort(journals.begin(), journals.end(),
        [](const Journal &a, const Journal &b) { return a.when != b.when ? a.when < b.when : a.path < b.path; });
    return journals;
}

void overlay(QList<QByteArray> &lines, const QList<Journal> &journals)
{
    QList<DueLine> all;
    for (const Journal &journal : journals)
        all += journal.lines;
    std::stable_sort(all.begin(), all.end(), [](const DueLine &a, const DueLine &b) { return a.when < b.when; });
    for (const DueLine &due : std::as_const(all))
        ini::setLine(lines, due.section, due.key, due.line);
}

std::optional<QByteArray> setAside(const QByteArray &target, const QList<DueLine> &due)
{
    QByteArray bytes;
    QByteArray section;
    for (const DueLine &value : due) {
        if (bytes.isEmpty() || value.section != section)
            bytes += '[' + value.section + "]\n";
        section = value.section;
        bytes += kValueTime + QByteArray::number(value.when) + '\n' + value.line + '\n';
    }
    bytes += QByteArray(kJournalEnd) + '\n';
    std::optional<QByteArray> journal = writeNewFile(target + kJournalInfix, bytes, 0600);
    if (journal)
        flushFolder(folderOf(target));
    return journal;
}

void sweepTornJournals(const QList<std::pair<QByteArray, pid_t>> &found, const QList<Journal> &whole)
{
    for (const auto &[path, writer] : found) {
        const QByteArray &name = path;
        const bool isWhole
            = std::any_of(whole.begin(), whole.end(), [&name](const Journal &j) { return j.path == name; });
        if (!isWhole && isRegularFile(path) && processGone(writer))
            ::unlink(path.constData());
    }
}

QList<DueLine> readTimes(int lockFd)
{
    QList<DueLine> times;
    if (lockFd < 0)
        return times;
    QByteArray bytes(kMaxTimesSize, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(lockFd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A writer killed half-way through leaves a torn line or old lines after the new ones: a line
    // that does not read as a time, a section and a value is passed over, and the first of a key's
    // lines counts.
    for (const QByteArray &entry : bytes.split('\n')) {
        const qsizetype tab = entry.indexOf('\t');
        const qsizetype secondTab = entry.indexOf('\t', tab + 1);
        if (tab <= 0 || secondTab < 0)
            continue;
        bool ok = false;
        const qint64 when = entry.left(tab).toLongLong(&ok);
        const QByteArray section = entry.mid(tab + 1, secondTab - tab - 1);
        const QByteArray line = entry.mid(secondTab + 1);
        const std::optional<QByteArray> key = ini::lineKey(line);
        if (!ok || !key || section.isEmpty() || std::any_of(times.begin(), times.end(), [&](const DueLine &t) {
                return t.section == section && t.key == *key;
            }))
            continue;
        times.append({section, *key, line, when, false, std::nullopt});
    }
    return times;
}

void writeTimes(int lockFd, const QList<DueLine> &times)
{
    if (lockFd < 0)
        return;
    QByteArray bytes = QByteArray(kTimesHeader) + '\n';
    for (const DueLine &time : times)
        bytes += QByteArray::number(time.when) + '\t' + time.section + '\t' + time.line + '\n';
    if (bytes.size() > kMaxTimesSize)
        return;
    // Not flushed to the disk: lost times make a value that waited yield to a changed key, as it
    // would to an edit by hand, and lose nothing else.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(lockFd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
    while (::ftruncate(lockFd, off_t(bytes.size())) != 0 && errno == EINTR) { }
}

} // namespace tintavo::platform
