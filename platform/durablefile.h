// SPDX-License-Identifier: MIT
#pragma once

#include "platform/systemerror.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>

namespace tintavo::platform {

// A small file written so that it is either wholly old or wholly new, whatever ends the writer:
// the new text goes to a side file made with O_EXCL, reaches the disk, and is renamed over the
// old file, whose folder is then flushed too. Copies writing one file take turns on an advisory
// lock beside it. Files a writer of ours leaves beside the file ("<file><infix><pid>-<hex>") are
// known by their names, so that the next writer can sweep away those whose writer is gone.

// A file descriptor closed by its owner's destructor.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) { }
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Closes the descriptor; false when the close reports an error (a write that did not make it).
    bool reset(int fd = -1);

private:
    int m_fd;
};

QByteArray folderOf(const QByteArray &path);
QByteArray nameOf(const QByteArray &path);
// The lock file beside `path`: "<path>.lock".
QByteArray lockPathOf(const QByteArray &path);

enum class FileState { Missing, Read, NotAFile, TooLarge, Unreadable };
struct FileBytes
{
    FileState state = FileState::Missing;
    int error = 0; // errno when Unreadable
    QByteArray bytes;
};
// The whole of a regular file of at most `maxSize` bytes. A missing file, or a link to one, is
// Missing; a pipe in its place cannot hang the read.
FileBytes readSmallFile(const QByteArray &path, qint64 maxSize);

// Writes all of `bytes` to a new file made with O_EXCL under `prefix` and a random suffix of ours
// ("<pid>-<hex>"), flushed to the disk with the given mode; its name, or nothing with errno set
// (and no file left).
std::optional<QByteArray> writeNewFile(const QByteArray &prefix, const QByteArray &bytes, mode_t mode);
// Puts `bytes` in place of `target` at once, keeping its mode; 0, or the errno of what failed.
int replaceFile(const QByteArray &target, const QByteArray &bytes);
// Flushes the folder's entries (a rename) to the disk, where the file system can.
void flushFolder(const QByteArray &folder);

// The side files of replaceFile() are "<target>.new-<pid>-<hex>".
inline constexpr char kSideFileInfix[] = ".new-";
// Names in `folder` of the form "<base><infix><pid>-<hex>", as writeNewFile() makes them, with the
// writer's process id; a user's "Tintavo.conf.new-notes" is not among them.
QList<std::pair<QByteArray, pid_t>> ownFiles(const QByteArray &folder, const QByteArray &base, const char *infix);
bool isRegularFile(const QByteArray &path, struct stat *st = nullptr);
bool processGone(pid_t pid);

// An advisory lock on a lock file, held over one read, change and rename, so that copies writing
// at the same time take turns and each changes the file the other left. The kernel lets go of it
// when the holder dies, however it dies.
class WriteLock
{
public:
    // Tries for at most `wait`; a lock file that is not there is made.
    WriteLock(const QByteArray &lockPath, std::chrono::milliseconds wait);
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool held() const { return m_held; }
    // The locked file, to keep the writers' own notes in; -1 unless the lock is held.
    int fd() const { return m_held ? m_fd.get() : -1; }
    bool busy() const;
    // A file system without locks (some network mounts): writing unlocked beats saving nothing.
    bool unsupported() const;
    QString why(const QByteArray &lockPath) const;

private:
    FileDescriptor m_fd; // closing it lets go of the lock
    bool m_held = false;
    bool m_isLink = false;
    int m_error = 0;
};

} // namespace tintavo::platform
