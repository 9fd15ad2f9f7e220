/*
 * Lets one copy of the program hold a lock and take short requests from later copies. InstanceLock
 * wraps a lock file; the copy that holds it can listen with InstanceServer, and another can reach
 * that server through sendInstanceRequest(). The exchange is one line each way: the request ended
 * by a newline, then "ok" only if the handler accepted it.
 */
#include "platform/instancelock.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace tintavo::platform {

QString privateRuntimeDirectory()
{
    // The local application data folder is per user on Windows; named pipes are per session.
    const QString dir
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tintavo");
    return QDir().mkpath(dir) ? dir : QString();
}

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) { }

InstanceLock::~InstanceLock()
{
    // A negative m_handle means no QLockFile was made yet; deleting one also releases its lock.
    if (m_handle >= 0)
        delete reinterpret_cast<QLockFile *>(m_handle);
}

bool InstanceLock::tryLock()
{
    if (m_locked)
        return true;
    if (m_handle < 0) {
        auto *file = new QLockFile(m_path);
        // A lock whose holder is no longer running is stale and taken over at once.
        file->setStaleLockTime(0);
        m_handle = reinterpret_cast<qintptr>(file);
    }
    // With no wait, a lock held elsewhere gives false at once; the QLockFile is kept for the next
    // try.
    m_locked = reinterpret_cast<QLockFile *>(m_handle)->tryLock(0);
    return m_locked;
}

bool sendInstanceRequest(const QString &socketPath, const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // Each of the three waits gets the full timeout, so 200 ms can add up to 600.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs) || !socket.waitForReadyRead(timeoutMs))
        return false;
    return socket.readLine(8).startsWith("ok");
}

bool peerIsCurrentUser(qintptr)
{
    // Named pipes created with the user access option admit only this user.
    return true;
}

struct InstanceServer::Private
{
    std::function<bool(const QByteArray &)> handle;
    QLocalServer *server = nullptr;
};

InstanceServer::InstanceServer(std::function<bool(const QByteArray &)> handle, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->handle = std::move(handle);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString &path)
{
    QLocalServer::removeServer(path);
    d->server = new QLocalServer(this);
    // Must be set before listen(), which creates the pipe with these rights.
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(d->server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = d->server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // A request may come in pieces: up to 64 bytes wait for their newline, more
                // without one end the connection.
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                if (d->handle(socket->readLine(64).trimmed()))
                    socket->write("ok\n");
                socket->disconnectFromServer();
            });
            // Ends a connection still open after half a second; the socket is the timer's context,
            // so one deleted sooner is not touched.
            QTimer::singleShot(500, socket, [socket] { socket->abort(); });
        }
    });
    return d->server->listen(path);
}

} // namespace tintavo::platform
