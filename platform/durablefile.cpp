// SPDX-License-Identifier: MIT
#include "platform/durablefile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tintavo::platform {

namespace {

QByteArray randomSuffix()
{
    return QByteArray::number(::getpid()) + '-' + QByteArray::number(QRandomGenerator::system()->generate(), 16);
}

// The writer's process id when `name` is "<base><infix><pid>-<hex>" as writeNewFile() makes such
// names; nothing for any other name.
std::optional<pid_t> ownFileWriter(const QByteArray &name, const QByteArray &base, const char *infix)
{
    const QByteArray prefix = base + infix;
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QByteArray rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf('-');
    const QByteArray pid = rest.left(dash);
    const QByteArray hex = rest.mid(dash + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [&](char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); };
    if (dash < 1 || dash > 10 || pid.front() == '0' || !std::all_of(pid.begin(), pid.end(), isDigit) || hex.isEmpty()
        || hex.size() > 8 || !std::all_of(hex.begin(), hex.end(), isHex))
        return std::nullopt;
    return pid_t(pid.toLongLong());
}

} // namespace

bool FileDescriptor::reset(int fd)
{
    const bool closed = m_fd < 0 || ::close(m_fd) == 0;
    m_fd = fd;
    return closed;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray lockPathOf(const QByteArray &path)
{
    return path + ".lock";
}

FileBytes readSmallFile(const QByteArray &path, qint64 maxSize)
{
    FileBytes result;
    // Not blocking, so that a pipe standing where the file should be cannot hang the start.
    const FileDescriptor fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st
    { };
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0) {
        // A missing file, or a link to one, is a first run.
        if (errno != ENOENT) {
            result.state = FileState::Unreadable;
            result.error = errno;
        }
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.state = FileState::NotAFile;
        return result;
    }
    if (st.st_size > maxSize) {
        result.state = FileState::TooLarge;
        return result;
    }
    // Read to the end even when the file grew after fstat(), but never more than the limit.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxSize) {
                result.state = FileState::TooLarge;
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxSize + 1));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.state = FileState::Unreadable;
            result.error = errno;
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    result.state = FileState::Read;
    result.bytes = std::move(bytes);
    return result;
}

std::optional<QByteArray> writeNewFile(const QByteArray &prefix, const QByteArray &bytes, mode_t mode)
{
    QByteArray path;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        path = prefix + randomSuffix();
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::nullopt;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (error == 0 && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(path.constData());
        errno = error;
        return std::nullopt;
    }
    return path;
}

int replaceFile(const QByteArray &target, const QByteArray &bytes)
{
    // The new text goes to a side file of this writer's own, reaches the disk, and is renamed over
    // the old file in one step. A writer killed half-way leaves at most that side file, which the
    // next start sweeps away, never a half-written file.
    // Not QSaveFile: it does not flush the folder after its rename, and a power cut could then bring
    // the old file back.
    struct stat st
    { };
    const mode_t mode = ::stat(target.constData(), &st) == 0 ? (st.st_mode & 07777) : 0600;
    const std::optional<QByteArray> side = writeNewFile(target + kSideFileInfix, bytes, mode);
    int error = side ? 0 : errno;
    if (side && ::rename(side->constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(side->constData());
    }
    if (error == 0)
        flushFolder(folderOf(target));
    return error;
}

// Without this the rename may sit in the folder's cache, and a power cut right after a write
// brings back the old file (or, for a first write, none). Some file systems cannot flush a folder;
// the rename is done all the same.
void flushFolder(const QByteArray &folder)
{
    const FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isOpen())
        ::fsync(fd.get());
}

QList<std::pair<QByteArray, pid_t>> ownFiles(const QByteArray &folder, const QByteArray &base, const char *infix)
{
    QList<std::pair<QByteArray, pid_t>> found;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (const auto writer = ownFileWriter(name, base, infix))
                found.append({folder + '/' + name, *writer});
        }
        ::closedir(dir);
    }
    return found;
}

bool isRegularFile(const QByteArray &path, struct stat *st)
{
    struct stat own
    { };
    struct stat *into = st ? st : &own;
    return ::lstat(path.constData(), into) == 0 && S_ISREG(into->st_mode);
}

bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

WriteLock::WriteLock(const QByteArray &lockPath, std::chrono::milliseconds wait)
{
    m_fd.reset(::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_fd.isOpen()) {
        // A lock file that is there already locks as well opened for reading only.
        m_error = errno;
        if (m_error == EACCES || m_error == EROFS)
            m_fd.reset(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_fd.isOpen()) {
            // O_NOFOLLOW answers a link in the lock's place with ELOOP, whose text ("Too many
            // levels of symbolic links") names a loop there is not.
            struct stat st
            { };
            m_isLink = m_error == ELOOP && ::lstat(lockPath.constData(), &st) == 0 && S_ISLNK(st.st_mode);
            return;
        }
        m_error = 0;
    }
    QElapsedTimer waited;
    waited.start();
    int pauseMs = 1;
    while (::flock(m_fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() >= wait.count()) {
            m_error = errno;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = std::min(pauseMs * 2, 4);
    }
    m_held = true;
}

bool WriteLock::busy() const
{
    return m_error == EWOULDBLOCK;
}

bool WriteLock::unsupported() const
{
    return m_error == ENOLCK || m_error == EOPNOTSUPP;
}

QString WriteLock::why(const QByteArray &lockPath) const
{
    return m_isLink
        ? QStringLiteral("the lock %1 is a symbolic link, which is not followed").arg(QFile::decodeName(lockPath))
        : errorText(m_error);
}

} // namespace tintavo::platform
