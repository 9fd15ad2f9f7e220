#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tintavo::platform {

// A folder only this user can enter, for the instance lock and socket: $XDG_RUNTIME_DIR when it is
// private, else a private folder of our own under the temporary folder. Empty when neither can be
// trusted; the program then runs without the single-instance check rather than not at all.
QString privateRuntimeDirectory();

// A lock that the system drops when its holder ends, however it ends, so a crashed or killed copy
// never blocks the next start.
class InstanceLock
{
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    bool tryLock();
    bool isLocked() const { return m_locked; }

private:
    QString m_path;
    bool m_locked = false;
    qintptr m_handle = -1;
};

// Connects to the running copy's socket, sends one request line and waits, at most timeoutMs, for
// its "ok". Works before any application object exists, so a second copy costs almost nothing.
bool sendInstanceRequest(const QString &socketPath, const QByteArray &request, int timeoutMs);

// Whether the process at the other end of an accepted local socket runs as this user.
bool peerIsCurrentUser(qintptr socketDescriptor);

// Listens on the instance socket and answers each connection's one request line: `handle` says
// whether the line is accepted, and an accepted one is answered "ok". Only connections from this
// user are read; a connection that says nothing for a moment, or too much, is dropped.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(std::function<bool(const QByteArray &)> handle, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Takes over `path`, where a socket file left by an ended copy may stand.
    bool listen(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tintavo::platform
