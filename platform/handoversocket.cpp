// SPDX-License-Identifier: MIT
#include "platform/handoversocket.h"

#include "platform/systemerror.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tintavo::platform {

namespace {

// Whether the process at the other end of an accepted local socket runs as this user.
bool peerIsCurrentUser(int socketDescriptor)
{
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

} // namespace

bool fitsSocketAddress(const QByteArray &path)
{
    return path.size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// A plain Unix socket, not QLocalSocket: a second copy asks before any application object exists
// and without loading Qt Network, and the server needs the peer's user and the descriptor limits.
bool sendInstanceRequest(const QString &socketPath, const QByteArray &request, int timeoutMs, QString *failure)
{
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return false;
    };
    const QByteArray path = QFile::encodeName(socketPath);
    if (!fitsSocketAddress(path))
        return fail(socketPath + QStringLiteral(": too long for a socket address"));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [deadline] {
        return int(qMax<qint64>(0,
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count()));
    };
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errorText(errno));
    const auto done = [fd](bool ok) {
        ::close(fd);
        return ok;
    };
    // A running copy whose queue is full is waited for until the deadline, never without end.
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINPROGRESS) {
            pollfd p {fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            if (::poll(&p, 1, left()) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error)
                return done(fail(pathError(socketPath, error ? error : ETIMEDOUT)));
            break;
        }
        if (errno != EAGAIN && errno != EINTR)
            return done(fail(pathError(socketPath, errno)));
        if (left() == 0)
            return done(fail(pathError(socketPath, EAGAIN)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const QByteArray line = request + '\n';
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return done(fail(pathError(socketPath, errno)));

    QByteArray reply;
    while (!reply.contains('\n')) {
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return done(fail(QStringLiteral("no answer at %1 within %2 ms").arg(socketPath).arg(timeoutMs)));
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return done(fail(QStringLiteral("%1: closed without an answer").arg(socketPath)));
        reply.append(buffer, n);
    }
    if (!reply.startsWith("ok\n"))
        return done(fail(QStringLiteral("%1: the request was refused").arg(socketPath)));
    return done(true);
}

namespace {

// A word and an activation token.
constexpr int kMaxRequestBytes = 320;
constexpr int kRequestTimeoutMs = 500;
// Connections taken from the queue in one go, so that a client that keeps connecting cannot keep
// the event loop here.
constexpr int kAcceptsPerWakeUp = 32;
// How long accepting rests when a connection cannot be taken from the queue at all, and when
// connections were turned away because enough are open: a client that connects again at once
// then costs the program little, and those turned away learn it at once all the same.
constexpr int kNoDescriptorPauseMs = 100;
constexpr int kFullPauseMs = 10;

int openSpareDescriptor()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// One accepted connection, read until its request line, too many bytes, or the end of its time.
// Whichever comes first closes the descriptor, and it is closed once.
class HandOverConnection : public QObject
{
public:
    HandOverConnection(int fd, const std::function<bool(const QByteArray &)> &handle, int &openCount, QObject *parent)
        : QObject(parent), m_fd(fd), m_handle(handle), m_openCount(openCount), m_reader(fd, QSocketNotifier::Read)
    {
        ++m_openCount;
        QObject::connect(&m_reader, &QSocketNotifier::activated, this, [this] { readRequest(); });
        // A peer that connects and says nothing is dropped; it never blocks the program.
        m_timeout.setSingleShot(true);
        QObject::connect(&m_timeout, &QTimer::timeout, this, [this] { finish(); });
        m_timeout.start(kRequestTimeoutMs);
    }
    ~HandOverConnection() override { closeOnce(); }

private:
    void readRequest()
    {
        char chunk[kMaxRequestBytes];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n <= 0) {
            finish();
            return;
        }
        m_buffer.append(chunk, n);
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            if (m_buffer.size() > kMaxRequestBytes)
                finish();
            return;
        }
        if (m_handle(m_buffer.left(end).trimmed()))
            ::send(m_fd, "ok\n", 3, MSG_NOSIGNAL | MSG_DONTWAIT);
        finish();
    }

    void finish()
    {
        if (closeOnce())
            deleteLater();
    }

    bool closeOnce()
    {
        if (m_fd < 0)
            return false;
        m_timeout.stop();
        m_reader.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
        --m_openCount;
        return true;
    }

    int m_fd;
    const std::function<bool(const QByteArray &)> &m_handle;
    int &m_openCount;
    QSocketNotifier m_reader;
    QTimer m_timeout;
    QByteArray m_buffer;
};

} // namespace

struct InstanceServer::Private
{
    explicit Private(InstanceServer *server) : q(server) { }

    void acceptPending();
    bool turnAwayWithSpareDescriptor();
    void pauseAccepting(int ms);

    InstanceServer *q;
    std::function<bool(const QByteArray &)> handle;
    int listenFd = -1;
    // Held open so that, with every descriptor in use, one can still be freed to take a waiting
    // connection off the queue and close it; otherwise the queue never empties and the notifier
    // fires again at once.
    int spareFd = -1;
    int openCount = 0;
    std::unique_ptr<QSocketNotifier> acceptNotifier;
    // Last, so that the open connections go first, while what they refer to is still here.
    QObject connections;
};

void InstanceServer::Private::acceptPending()
{
    bool turnedAway = false;
    for (int i = 0; i < kAcceptsPerWakeUp; ++i) {
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if ((errno == EMFILE || errno == ENFILE) && turnAwayWithSpareDescriptor())
                continue;
            pauseAccepting(kNoDescriptorPauseMs);
            return;
        }
        if (openCount >= kMaxOpenConnections) {
            ::close(client);
            turnedAway = true;
        } else if (!peerIsCurrentUser(client)) {
            ::close(client);
        } else {
            new HandOverConnection(client, handle, openCount, &connections);
        }
    }
    if (turnedAway)
        pauseAccepting(kFullPauseMs);
}

bool InstanceServer::Private::turnAwayWithSpareDescriptor()
{
    if (spareFd < 0)
        return false;
    ::close(spareFd);
    const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0)
        ::close(client);
    spareFd = openSpareDescriptor();
    return client >= 0;
}

void InstanceServer::Private::pauseAccepting(int ms)
{
    if (!acceptNotifier->isEnabled())
        return;
    acceptNotifier->setEnabled(false);
    QTimer::singleShot(ms, q, [this] {
        if (spareFd < 0)
            spareFd = openSpareDescriptor();
        acceptNotifier->setEnabled(true);
    });
}

InstanceServer::InstanceServer(std::function<bool(const QByteArray &)> handle, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    d->handle = std::move(handle);
}

InstanceServer::~InstanceServer()
{
    d->acceptNotifier.reset();
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    if (d->spareFd >= 0)
        ::close(d->spareFd);
}

bool InstanceServer::listen(const QString &path, QString *failure)
{
    const auto fail = [failure](const QString &why) {
        if (failure)
            *failure = why;
        return false;
    };
    const QByteArray name = QFile::encodeName(path);
    if (!fitsSocketAddress(name))
        return fail(path + QStringLiteral(": too long for a socket address"));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return fail(pathError(path, errno));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(errorText(errno));
    // The socket itself is for this user only, inside a folder that is for this user only.
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(pathError(path, error));
    }
    d->listenFd = fd;
    d->spareFd = openSpareDescriptor();
    d->acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(d->acceptNotifier.get(), &QSocketNotifier::activated, this, [this] { d->acceptPending(); });
    return true;
}

} // namespace tintavo::platform
