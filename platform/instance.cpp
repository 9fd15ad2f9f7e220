#include "platform/instance.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace tintavo::platform {

namespace {
constexpr qint64 kMaxRequestBytes = 64;
constexpr int kRequestTimeoutMs = 500;
} // namespace

SingleInstance::SingleInstance() : m_dir(privateRuntimeDirectory()) { }

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claimOrHandOver(int waitMs)
{
    if (m_dir.isEmpty())
        return true;
    m_lock = std::make_unique<InstanceLock>(m_dir + QStringLiteral("/tintavo.lock"));
    const QDeadlineTimer deadline(waitMs);
    // The holder may still be starting and not yet listening; it may also be ending, in which case
    // the lock comes free and this copy runs instead.
    while (!m_lock->tryLock()) {
        if (sendInstanceRequest(socketPath(), kActivateRequest, int(qMax<qint64>(deadline.remainingTime(), 50))))
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

bool SingleInstance::listen()
{
    if (m_dir.isEmpty() || !m_lock || !m_lock->isLocked())
        return false;
    // Holding the lock, any socket file left here belongs to a copy that has ended.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return m_server->listen(socketPath());
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsCurrentUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // A peer that connects and says nothing is dropped; it never blocks the program.
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
    if (line == kActivateRequest) {
        socket->write("ok\n");
        socket->flush();
        Q_EMIT activateRequested();
    }
    socket->disconnectFromServer();
}

} // namespace tintavo::platform
