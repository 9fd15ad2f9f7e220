#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tintavo::platform {

// Where the folder for the instance lock and socket is looked for: the runtime folder the system
// makes for each user at login (`runtimeRoot`/UID), then folders of our own in `tempRoot`.
struct InstanceFolderRoots
{
    QByteArray runtimeRoot = "/run/user";
    QByteArray tempRoot = "/tmp";
    // The user's home, for the last folder; empty for the home the system's user database gives.
    QByteArray home;
};

// A folder only this user can enter, for the instance lock `lockName` and the socket `socketName`,
// in which the socket still fits a socket address. It follows from the user id alone, never from
// the environment, so that every copy of the user finds the same one. The candidates: the user's
// runtime folder as the system made it; a fixed row of names in the temporary folder
// (tintavo-UID, tintavo-UID-1, ...); last, tintavo-HOST in the .cache folder of the home the
// user database gives, which no other user can plant. Of these, the one whose lock a running copy
// holds, else the first that is a private folder of ours, else the first that can be made so: the
// choice does not hang on which names came and went before. A name another user took, one open to
// others or a symbolic link is passed over, never followed. Empty when nothing can be trusted;
// the program then runs without the single-instance check rather than not at all.
QString instanceFolder(const QString &lockName, const QString &socketName, const InstanceFolderRoots &roots = {});

// How many names in the temporary folder are tried.
inline constexpr int kInstanceFolderNames = 16;

// A lock that the system drops when its holder ends, however it ends, so a crashed or killed copy
// never blocks the next start.
class InstanceLock
{
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False while another copy holds the lock, or when no lock can be taken at this path at all;
    // failure() tells the two apart.
    bool tryLock();
    bool isLocked() const { return m_locked; }
    // Why no lock can be taken here ("…/tintavo.lock: Is a directory"); empty while the lock is
    // merely held by another copy.
    QString failure() const { return m_failure; }

private:
    QString m_path;
    QString m_failure;
    bool m_locked = false;
    int m_handle = -1;
    // The folder the lock is in, held under a shared lock while the instance lock is held.
    int m_folderHandle = -1;
};

// Connects to the running copy's socket, sends one request line and waits, at most timeoutMs, for
// its "ok". Works before any application object exists, so a second copy costs almost nothing.
// When there is no "ok", `failure` (if given) says what went wrong.
bool sendInstanceRequest(
    const QString &socketPath, const QByteArray &request, int timeoutMs, QString *failure = nullptr);

// Listens on the instance socket and answers each connection's one request line: `handle` says
// whether the line is accepted, and an accepted one is answered "ok". Only connections from this
// user are read; a connection that says nothing for a moment, or too much, is dropped, and beyond
// a few open at once the rest are turned away at once.
class InstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit InstanceServer(std::function<bool(const QByteArray &)> handle, QObject *parent = nullptr);
    ~InstanceServer() override;

    // Takes over `path`, where a socket file left by an ended copy may stand. When that fails,
    // `failure` (if given) says why.
    bool listen(const QString &path, QString *failure = nullptr);

    // Connections being read at most at one time.
    static constexpr int kMaxOpenConnections = 16;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tintavo::platform
