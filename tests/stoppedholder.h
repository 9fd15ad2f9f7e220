// SPDX-License-Identifier: MIT
#pragma once
// A lock held by a process that stands still, for the tests of what a held settings lock does.

#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tintavo::testing {

// Another copy stopped (Ctrl+Z) in the middle of a write: a process that holds the lock and
// stops itself, until resume() lets it go on and end, letting go of the lock.
class StoppedHolder
{
public:
    explicit StoppedHolder(const QString &lockPath)
    {
        const QByteArray path = QFile::encodeName(lockPath);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        if (m_pid < 0 || ::waitpid(m_pid, &status, WUNTRACED) != m_pid || !WIFSTOPPED(status))
            qFatal("the lock holder did not stop");
    }
    ~StoppedHolder()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    StoppedHolder(const StoppedHolder &) = delete;
    StoppedHolder &operator=(const StoppedHolder &) = delete;

    void resume()
    {
        ::kill(m_pid, SIGCONT);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

} // namespace tintavo::testing
