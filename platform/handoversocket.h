// SPDX-License-Identifier: MIT
#pragma once

// The hand-over socket: a later copy's one request line to the running copy, and the running
// copy's side that listens, checks who is asking and answers.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tintavo::platform {

// Whether `path` is short enough for a local socket's address.
bool fitsSocketAddress(const QByteArray &path);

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
