// SPDX-License-Identifier: MIT
#pragma once

// The instance lock: a lock file that at most one copy holds, and whether someone holds one.

#include <QByteArray>
#include <QString>

namespace tintavo::platform {

// A lock that the system drops when its holder ends, however it ends, so a crashed or killed copy
// never blocks the next start.
class InstanceLock
{
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False while another copy holds the lock, or when no lock can be taken at this path at all;
    // failure() tells the two apart.
    bool tryLock();
    bool isLocked() const { return m_locked; }
    // Why no lock can be taken here ("…/tintavo.lock: Is a directory"); empty while the lock is
    // merely held by another copy.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    QString m_failure;
    bool m_locked = false;
    int m_handle = -1;
    // The folder the lock is in, held under a shared lock while the instance lock is held.
    int m_folderHandle = -1;
};

// Whether a running copy holds the lock file at `path`, without taking it; a symbolic link there
// is not followed and counts as no lock.
bool lockIsHeld(const QByteArray &path);

} // namespace tintavo::platform
