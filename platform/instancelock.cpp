// SPDX-License-Identifier: MIT
#include "platform/instancelock.h"

#include "platform/systemerror.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tintavo::platform {

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) { }

InstanceLock::~InstanceLock()
{
    if (m_handle >= 0)
        ::close(m_handle);
    if (m_folderHandle >= 0)
        ::close(m_folderHandle);
}

bool InstanceLock::tryLock()
{
    if (m_locked)
        return true;
    if (m_handle < 0) {
        m_handle = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_handle < 0) {
            // A directory or a symbolic link in the way, a folder that cannot be written: no copy
            // can lock here, so there is nobody to wait for.
            // O_NOFOLLOW answers a symbolic link with ELOOP, whose text names something else.
            m_failure = errno == ELOOP ? m_path + QStringLiteral(": a symbolic link, which is not followed")
                                       : pathError(m_path, errno);
            return false;
        }
    }
    // flock() belongs to the open file: the kernel drops it when the process ends in any way.
    int result = 0;
    do
        result = ::flock(m_handle, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_locked = result == 0;
    if (!m_locked && errno != EWOULDBLOCK)
        m_failure = pathError(m_path, errno);
    if (m_locked) {
        // The cleaner that ages the temporary folder (systemd-tmpfiles) passes over a folder that
        // someone holds a lock on: while this copy runs, its lock and socket are not taken away
        // for being old, which would let the next start run as a second copy.
        const QByteArray folder = QFile::encodeName(m_path.left(m_path.lastIndexOf(u'/')));
        m_folderHandle = ::open(folder.isEmpty() ? "/" : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folderHandle >= 0)
            ::flock(m_folderHandle, LOCK_SH | LOCK_NB);
    }
    return m_locked;
}

// A shared lock is tried and let go at once; a copy that starts in that instant finds the lock
// taken and tries again a moment later.
bool lockIsHeld(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace tintavo::platform
