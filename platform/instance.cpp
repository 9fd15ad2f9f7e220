#include "platform/instance.h"

#include <QDeadlineTimer>
#include <QThread>

namespace tintavo::platform {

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
    m_server = new InstanceServer(
        [this](const QByteArray &line) {
            if (line != kActivateRequest)
                return false;
            Q_EMIT activateRequested();
            return true;
        },
        this);
    return m_server->listen(socketPath());
}

} // namespace tintavo::platform
