// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <sys/types.h>
#include <utility>

namespace tintavo::platform {

// The two texts the settings writers keep beside the settings file, besides the file itself:
// - a journal, "<file>.due-<pid>-<hex>": values that could not be saved when their store ended,
//   each after a "; at <ns>" line giving when it was set, under "[section]" lines, closed by a
//   "; end" line (one without it is still being written, or its writer died);
// - the lock file's text: a header line, then "<ns>\t<section>\t<line>" for each value the writers
//   put in the settings file, when it was set, so that a value that waited for the lock can tell
//   whether the file's own is older or newer.

// One value with the wall-clock moment it was set, in nanoseconds, so that journals and a store's
// own values go in in the order they were set. A store's own value waiting for the lock also has
// the file's line for its key at that moment (`base`, nullopt when the key was not there), to tell
// whether another writer has changed the key since.
struct DueLine
{
    QByteArray section;
    QByteArray key;
    QByteArray line;
    qint64 when = 0;
    bool own = false;
    std::optional<QByteArray> base;
};

struct Journal
{
    QByteArray path;
    qint64 when = 0; // of the file's change; the moment of each value of an older journal
    QList<DueLine> lines;
};

inline constexpr char kJournalInfix[] = ".due-";

// The whole journals beside `target`, oldest first; none larger than `maxSize` is read.
QList<Journal> readJournals(const QByteArray &target, qint64 maxSize);
// Sets the journals' values over `lines` in the order they were set.
void overlay(QList<QByteArray> &lines, const QList<Journal> &journals);
// Writes a new journal of `due` beside `target` and flushes it to the disk; its path, or nothing
// with errno set. Written without the lock: only a whole journal counts, and no one else writes
// under its name.
std::optional<QByteArray> setAside(const QByteArray &target, const QList<DueLine> &due);
// Deletes those of the journals `found` (as ownFiles() lists them, before readJournals() read
// `whole`) that are not whole and whose writer is gone; called with the lock held.
void sweepTornJournals(const QList<std::pair<QByteArray, pid_t>> &found, const QList<Journal> &whole);

// When each value in the settings file was set, from the text of the held lock file `lockFd`
// (nothing when it is -1), and back.
QList<DueLine> readTimes(int lockFd);
void writeTimes(int lockFd, const QList<DueLine> &times);

} // namespace tintavo::platform
