/*
 * Lets copies of a program run by one user find each other through files in a folder that only
 * this user can enter. An exclusive lock on a file marks the running copy, and a Unix socket
 * carries a one-line request from a later copy, answered with "ok" when the handler accepts it.
 * The sending side blocks on poll() with a deadline and needs no event loop, while the listening
 * side runs on Qt notifiers and does. The lock has to be held before listening, because listening
 * deletes any socket file already at the path.
 */
#include "platform/instancelock.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tintavo::platform {

namespace {

// lstat() reports a symbolic link as itself, so a link to a private folder fails the directory
// test. Any group or other permission bit also fails: 0700 & 077 is 0, but 0750 & 077 is 050.
bool isPrivateDirectory(const QByteArray &path)
{
    struct stat st
    { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString privateRuntimeDirectory()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDirectory(runtime))
        return QFile::decodeName(runtime);
    // No private runtime folder (a bare X session, su): make one of our own. An existing entry of
    // that name that is not ours and private is never used.
    const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/tintavo-" + QByteArray::number(::getuid());
    // An existing entry is no error here, since the check below decides whether it can be used.
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateDirectory(own) ? QFile::decodeName(own) : QString();
}

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) { }

InstanceLock::~InstanceLock()
{
    // Closing the handle releases the lock. The file stays, because removing it would let two
    // copies lock different files under one name.
    if (m_handle >= 0)
        ::close(int(m_handle));
}

bool InstanceLock::tryLock()
{
    if (m_locked)
        return true;
    // The handle stays open after a failed attempt, so a repeated call only tries the lock again.
    // O_CLOEXEC keeps a started child process from inheriting the open file and holding the lock
    // beyond this copy's end.
    if (m_handle < 0) {
        m_handle = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_handle < 0)
            return false;
    }
    // flock() belongs to the open file: the kernel drops it when the process ends in any way.
    m_locked = ::flock(int(m_handle), LOCK_EX | LOCK_NB) == 0;
    return m_locked;
}

bool sendInstanceRequest(const QString &socketPath, const QByteArray &request, int timeoutMs)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    // The path must leave room for the terminating zero, which the zeroed address supplies: a
    // sun_path of 108 bytes takes at most 107.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto done = [fd](bool ok) {
        ::close(fd);
        return ok;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return done(false);
    const QByteArray line = request + '\n';
    // MSG_NOSIGNAL turns a connection closed by the other side into an error return instead of a
    // SIGPIPE that would end the process.
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return done(false);

    // One fixed end time covers the whole reply, so interrupted waits and replies in pieces don't
    // extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray reply;
    while (!reply.contains('\n')) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // This also keeps a negative timeout from poll(), which would wait without end.
        if (left.count() <= 0)
            return done(false);
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return done(false);
        char buffer[16];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return done(false);
        reply.append(buffer, n);
    }
    return done(reply.startsWith("ok\n"));
}

namespace {
constexpr int kMaxRequestBytes = 64;
constexpr int kRequestTimeoutMs = 500;
} // namespace

struct InstanceServer::Private
{
    std::function<bool(const QByteArray &)> handle;
    int listenFd = -1;
    QSocketNotifier *acceptNotifier = nullptr;
};

InstanceServer::InstanceServer(std::function<bool(const QByteArray &)> handle, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->handle = std::move(handle);
}

InstanceServer::~InstanceServer()
{
    if (d->listenFd >= 0)
        ::close(d->listenFd);
}

bool InstanceServer::listen(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ::unlink(name.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The socket itself is for this user only, inside a folder that is for this user only.
    const mode_t old = ::umask(0177);
    // bind() creates the socket file with the umask applied, and 0177 leaves at most 0600. The
    // umask belongs to the whole process, so it is put back at once.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    d->listenFd = fd;
    d->acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->acceptNotifier, &QSocketNotifier::activated, this, [this] {
        // Takes every waiting connection until accept4() fails; the listening socket is
        // non-blocking, so an empty queue ends the loop instead of stalling the program.
        for (;;) {
            const int client = ::accept4(d->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                return;
            if (!peerIsCurrentUser(client)) {
                ::close(client);
                continue;
            }
            auto *reader = new QSocketNotifier(client, QSocketNotifier::Read, this);
            auto buffer = std::make_shared<QByteArray>();
            // The notifier is switched off before its descriptor is closed, as the number may be
            // reused at once. It is deleted later because this can run inside its own signal. The
            // timeout below has the notifier as its context, so it can't close the descriptor
            // again once the notifier is gone.
            const auto finish = [reader, client] {
                reader->setEnabled(false);
                ::close(client);
                reader->deleteLater();
            };
            connect(reader, &QSocketNotifier::activated, reader, [this, buffer, client, finish] {
                char chunk[kMaxRequestBytes];
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    finish();
                    return;
                }
                buffer->append(chunk, n);
                // A request may arrive in pieces, so the buffer is kept between calls until a
                // newline comes. Without one, 64 bytes still wait for more and 65 end the
                // connection.
                const qsizetype end = buffer->indexOf('\n');
                if (end < 0) {
                    if (buffer->size() > kMaxRequestBytes)
                        finish();
                    return;
                }
                // A refused request gets no answer, only the close, which the sender sees as a
                // failure without waiting out its timeout.
                if (d->handle(buffer->left(end).trimmed()))
                    ::send(client, "ok\n", 3, MSG_NOSIGNAL);
                finish();
            });
            // A peer that connects and says nothing is dropped; it never blocks the program.
            QTimer::singleShot(kRequestTimeoutMs, reader, finish);
        }
    });
    return true;
}

// The kernel supplies the user id of the other end, so the peer can't simply claim one in its
// request. When the id can't be read, the answer is false and the connection is dropped.
bool peerIsCurrentUser(qintptr socketDescriptor)
{
#if defined(SO_PEERCRED)
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(socketDescriptor), &uid, &gid) != 0)
        return false;
    return uid == ::getuid();
#endif
}

} // namespace tintavo::platform
