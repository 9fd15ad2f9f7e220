#pragma once

#include "platform/instancelock.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tintavo::platform {

// Single-instance detection and hand-over. The first copy holds a per-user lock and listens on a
// per-user socket; a later copy finds the lock taken, asks the first copy over the socket to bring
// its window forward, and ends. Nothing else is accepted on the socket, and only from this user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The only request the running copy accepts.
    static constexpr const char *kActivateRequest = "activate";

    SingleInstance();
    ~SingleInstance() override;

    // Decides which copy this is. Returns true when this copy is to run: it holds the lock, or no
    // private folder exists for one. Returns false after handing over to the running copy (or after
    // waitMs when that copy does not answer). Needs no application object.
    bool claimOrHandOver(int waitMs = 1000);

    // For the running copy, once the application object exists: starts answering later copies.
    bool listen();

    QString socketPath() const { return m_dir.isEmpty() ? QString() : m_dir + QStringLiteral("/tintavo.socket"); }

Q_SIGNALS:
    void activateRequested();

private:
    QString m_dir;
    std::unique_ptr<InstanceLock> m_lock;
    InstanceServer *m_server = nullptr;
};

} // namespace tintavo::platform
