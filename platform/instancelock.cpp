#include "platform/instancelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tintavo::platform {

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString pathError(const QString &path, int error)
{
    return path + QStringLiteral(": ") + errorText(error);
}

bool fitsSocketAddress(const QByteArray &path)
{
    return path.size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

bool isPrivateDirectory(const QByteArray &path)
{
    struct stat st
    { };
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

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

namespace {

// A folder the lock and socket may go in, and how it comes to be when it is missing.
struct FolderCandidate
{
    enum class Missing { LeftAlone, Made, MadeWithParent };
    QByteArray dir;
    Missing missing;
};

// The machine's name as a short file name: a home shared between machines holds one folder for
// each, since a lock or socket on one machine is no copy on another.
QByteArray hostFolderName()
{
    char host[256] {};
    ::gethostname(host, sizeof host - 1);
    const QByteArray name(host);
    const bool plain = !name.isEmpty() && name.size() <= 24 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.';
    });
    return plain ? name : "h" + QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(12);
}

// The home the system's user database gives this user, never the environment's HOME.
QByteArray homeOfUser()
{
    passwd entry {};
    passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QByteArray(found->pw_dir);
}

// A folder whose entries nobody but this user (or the system) can rename or replace: ours or
// root's, and open to others' writes only where the sticky bit keeps their hands off ours.
bool isGuardedParent(const QByteArray &path)
{
    struct stat st
    { };
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return (st.st_uid == ::getuid() || st.st_uid == 0) && ((st.st_mode & 022) == 0 || (st.st_mode & S_ISVTX));
}

// Whether a running copy holds the lock file at `path`. A shared lock is tried and let go at
// once; a copy that starts in that instant finds the lock taken and tries again a moment later.
bool lockIsHeld(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

QString instanceFolder(const QString &lockName, const QString &socketName, const InstanceFolderRoots &roots)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray lock = QFile::encodeName(lockName);
    const QByteArray socket = QFile::encodeName(socketName);
    // The system's runtime folder is used as the system made it, never made here. The home's
    // folder comes last: no other user can plant a name there, but it may lie on a network.
    std::vector<FolderCandidate> candidates;
    candidates.push_back({roots.runtimeRoot + '/' + uid, FolderCandidate::Missing::LeftAlone});
    for (int i = 0; i < kInstanceFolderNames; ++i) {
        QByteArray dir = roots.tempRoot + "/tintavo-" + uid;
        if (i > 0)
            dir += '-' + QByteArray::number(i);
        candidates.push_back({dir, FolderCandidate::Missing::Made});
    }
    const QByteArray home = roots.home.isEmpty() ? homeOfUser() : roots.home;
    if (!home.isEmpty() && home.startsWith('/'))
        candidates.push_back({home + "/.cache/tintavo-" + hostFolderName(), FolderCandidate::Missing::MadeWithParent});
    std::erase_if(candidates, [&socket](const FolderCandidate &c) { return !fitsSocketAddress(c.dir + '/' + socket); });

    // Every candidate is looked at before any is made, so that the folder does not hang on the
    // order in which names came and went: the one a running copy holds its lock in, else the
    // first that is ours already, else the first that can be made.
    const auto parentOf
        = [](const FolderCandidate &candidate) { return candidate.dir.left(candidate.dir.lastIndexOf('/')); };
    // The home's folder stands in a folder we do not make ourselves as a rule (~/.cache, or
    // wherever it leads): nobody else may be able to swap the folder in it.
    const auto isTrusted = [&parentOf](const FolderCandidate &candidate) {
        return isPrivateDirectory(candidate.dir)
            && (candidate.missing != FolderCandidate::Missing::MadeWithParent || isGuardedParent(parentOf(candidate)));
    };
    const FolderCandidate *firstOurs = nullptr;
    for (const FolderCandidate &candidate : candidates) {
        if (!isTrusted(candidate))
            continue;
        if (lockIsHeld(candidate.dir + '/' + lock))
            return QFile::decodeName(candidate.dir);
        if (!firstOurs)
            firstOurs = &candidate;
    }
    if (firstOurs)
        return QFile::decodeName(firstOurs->dir);
    for (const FolderCandidate &candidate : candidates) {
        if (candidate.missing == FolderCandidate::Missing::LeftAlone)
            continue;
        if (candidate.missing == FolderCandidate::Missing::MadeWithParent
            && ((::mkdir(parentOf(candidate).constData(), 0700) != 0 && errno != EEXIST)
                || !isGuardedParent(parentOf(candidate))))
            continue;
        // mkdir() never follows a link in the way; whoever made the entry, the check after it says
        // whether it is ours.
        if (::mkdir(candidate.dir.constData(), 0700) != 0 && errno != EEXIST)
            continue;
        if (isTrusted(candidate))
            return QFile::decodeName(candidate.dir);
    }
    return {};
}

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

constexpr int kMaxRequestBytes = 64;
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
