// SPDX-License-Identifier: MIT
#pragma once
// What the instance tests stand on: stand-ins for the folders the lock and socket may go in (and a
// Wayland compositor's sockets), other copies run on another thread or in a child process, and
// what this process says on standard error meanwhile.

#include "platform/handoversocket.h"
#include "platform/instance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tintavo::testing {

using Start = platform::SingleInstance::Start;

// What this process writes to standard error from now until text().
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// The two ends a child process talks to this one through.
struct ChildChannel
{
    int report;
    int proceed;
};

// In the child: tells the parent one line and waits until the parent has looked.
inline void tellParent(const ChildChannel &channel, const QByteArray &line)
{
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(channel.report, text.constData(), size_t(text.size()));
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(channel.proceed, &byte, 1);
}

// Runs `body` in a child process while this one goes on answering. For each line the child tells,
// `onLine` runs here before the child goes on. Returns the child's exit status, -1 when it did not
// end in time.
inline int runInChild(const std::function<int(const ChildChannel &)> &body,
    const std::function<void(const QByteArray &)> &onLine = {}, int timeoutMs = 8000)
{
    int report[2];
    int proceed[2];
    if (::pipe(report) != 0 || ::pipe(proceed) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(proceed[1]);
        ::_exit(body({report[1], proceed[0]}));
    }
    ::close(report[1]);
    ::close(proceed[0]);
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    QElapsedTimer timer;
    timer.start();
    QByteArray pending;
    const auto drain = [&] {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
            pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            if (onLine)
                onLine(pending.left(end));
            pending.remove(0, end + 1);
            [[maybe_unused]] const ssize_t written = ::write(proceed[1], "", 1);
        }
    };
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < timeoutMs) {
        drain();
        QTest::qWait(5);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    drain();
    ::close(report[0]);
    ::close(proceed[1]);
    return ended != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The decision of a later copy, made on another thread while this one goes on answering.
inline Start decisionOf(platform::SingleInstance &copy, int waitMs,
    const char *request = platform::SingleInstance::kActivateRequest, const QByteArray &token = {})
{
    std::atomic<int> result {-1};
    std::thread later([&] { result = int(copy.claimOrHandOver(waitMs, request, token)); });
    QElapsedTimer timer;
    timer.start();
    while (result.load() == -1 && timer.elapsed() < waitMs + 3000)
        QTest::qWait(5);
    later.join();
    return Start(result.load());
}

inline bool answered(const QString &socketPath, const QByteArray &request = platform::SingleInstance::kActivateRequest)
{
    std::atomic<int> ok {-1};
    std::thread client([&] { ok = platform::sendInstanceRequest(socketPath, request, 1500) ? 1 : 0; });
    QElapsedTimer timer;
    timer.start();
    while (ok.load() == -1 && timer.elapsed() < 3000)
        QTest::qWait(5);
    client.join();
    return ok.load() == 1;
}

inline QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline constexpr uid_t kNobody = 65534;

// The folders of one test: a stand-in for /run/user with this user's folder in it, one for /tmp,
// a home, and the folder XDG_RUNTIME_DIR names, in a temporary folder of their own.
class InstanceFolders
{
protected:
    // A fresh temporary folder with the folders in it; call from the test's init().
    void makeFolders()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        setUpFolders(QFile::encodeName(m_dir->path()));
    }
    // The key of the display named by the environment as it is now, and by `arguments`.
    static QString displayKey(const QByteArrayList &arguments = {});
    QByteArray path(const QByteArray &relative) const { return m_base + '/' + relative; }
    // The system's runtime folder of a user, and the first folder of our own of this user.
    QByteArray sessionFolder(uid_t uid = ::getuid()) const
    {
        return m_roots.runtimeRoot + '/' + QByteArray::number(uid);
    }
    QByteArray ownFolder(uid_t uid = ::getuid()) const
    {
        return m_roots.tempRoot + "/tintavo-" + QByteArray::number(uid);
    }
    // Makes the folders and a Wayland compositor's sockets this test stands on; `base` holds them.
    void setUpFolders(const QByteArray &base);

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_base;
    platform::InstanceFolderRoots m_roots;
    std::vector<int> m_compositors;
};

inline QString InstanceFolders::displayKey(const QByteArrayList &arguments)
{
    std::vector<QByteArray> words {"tintavo"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    return platform::instanceDisplayKey(platform::displayInUse(int(argv.size()), argv.data()));
}

inline void InstanceFolders::setUpFolders(const QByteArray &base)
{
    for (const int fd : m_compositors)
        ::close(fd);
    m_compositors.clear();
    m_base = base;
    // A stand-in for /run/user with this user's folder in it, one for /tmp, and the folder
    // XDG_RUNTIME_DIR names, which the lock does not go by. Others may pass through the base.
    QCOMPARE(::chmod(m_base.constData(), 0711), 0);
    m_roots = {path("run-user"), path("tmp"), path("home")};
    QCOMPARE(::mkdir(m_roots.home.constData(), 0700), 0);
    QCOMPARE(::mkdir(m_roots.runtimeRoot.constData(), 0755), 0);
    QCOMPARE(::mkdir(sessionFolder().constData(), 0700), 0);
    QCOMPARE(::mkdir(m_roots.tempRoot.constData(), 0700), 0);
    QCOMPARE(::chmod(m_roots.tempRoot.constData(), 01777), 0);
    QCOMPARE(::mkdir(path("xdg").constData(), 0700), 0);
    // Compositors that accept connections, and a Wayland platform plugin where the toolkit looks.
    for (const char *name : {"wayland-0", "wayland-1", "wayland-2"}) {
        const QByteArray socketPath = path("xdg/") + name;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(fd, 16), 0);
        m_compositors.push_back(fd);
    }
    QCOMPARE(::mkdir(path("plugins").constData(), 0700), 0);
    QVERIFY(QFile(QFile::decodeName(path("plugins/libqwayland-generic.so"))).open(QIODevice::WriteOnly));
    qputenv("XDG_RUNTIME_DIR", path("xdg"));
    qputenv("DISPLAY", ":7");
    for (const char *name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        qunsetenv(name);
}

} // namespace tintavo::testing
