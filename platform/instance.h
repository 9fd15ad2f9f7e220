// SPDX-License-Identifier: MIT
#pragma once

#include "platform/displaycheck.h"
#include "platform/runtimefolder.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>

namespace tintavo::platform {

class InstanceLock;
class InstanceServer;

// Single-instance detection and hand-over, one copy per user and display: the first copy on a
// display holds a lock and listens on a socket named after that display; a later copy on the same
// display finds the lock taken, asks the first copy over the socket to bring its window forward,
// and ends. A copy on another display (a second session, a nested server) runs on its own, and so
// does one with a screen of its own (offscreen, vnc), which is no copy on any display and holds no
// lock. Only the requests in a small table are accepted on the socket, and only from this user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The request a later copy sends to have the running copy's window brought forward.
    static constexpr const char *kActivateRequest = "activate";
    // The request a later copy started with --pick sends: the running copy begins a pick.
    static constexpr const char *kPickRequest = "pick";
    // The request a later copy started with --color sends, the colour after the word as six
    // hexadecimal digits, red first ("color 3a6ea5"; see colorRequest()): the running copy sets
    // that colour and comes forward.
    static constexpr const char *kColorRequest = "color";
    static QByteArray colorRequest(const QColor &color);
    // A request may carry the token the desktop gave the later copy to bring a window forward,
    // after its word: "activate token=TOKEN". A token is 1 to kMaxTokenBytes printable characters
    // without spaces.
    static constexpr int kMaxTokenBytes = 256;
    // A request is acted on at most once in this time; those that come in between are folded into
    // one at its end, so a flood of them neither floods the desktop nor loses the last one.
    static constexpr int kMinRequestIntervalMs = 250;

    enum class Start {
        Run, // this copy holds the lock or has a screen of its own, or no lock can be had (said on standard error)
        HandedOver, // the running copy took the request
        Unreachable, // another copy holds the lock but cannot be reached (said on standard error)
    };
    Q_ENUM(Start)

    // `displayKey` as instanceDisplayKey() gives it; the lock and socket go to instanceFolder().
    explicit SingleInstance(const QString &displayKey, const InstanceFolderRoots &roots = {});
    ~SingleInstance() override;

    // Decides which copy this is, waiting at most waitMs for a copy that holds the lock but does
    // not answer yet (it may still be starting, or be ending, in which case this copy runs). Needs
    // no application object.
    // `request` is the word sent to the running copy, with `token` (see handOverToken()) where
    // there is one; a running copy of an older version, which refuses a token, is asked again
    // without it.
    Start claimOrHandOver(int waitMs = 1000, const char *request = kActivateRequest, const QByteArray &token = {});

    // For the running copy, once the application object exists: starts answering later copies.
    bool listen();

    QString lockPath() const { return entryPath(QStringLiteral(".lock")); }
    QString socketPath() const { return entryPath(QStringLiteral(".socket")); }

Q_SIGNALS:
    // `token`: the later copy's activation token (the latest of those folded into one), or empty.
    void activateRequested(const QByteArray &token);
    void pickRequested(const QByteArray &token);
    // Of those folded into one, the latest colour.
    void colorRequested(const QColor &color, const QByteArray &token);

private:
    QString entryPath(const QString &suffix) const
    {
        return m_dir.isEmpty() ? QString() : m_dir + QLatin1Char('/') + m_name + suffix;
    }
    bool handleRequest(const QByteArray &line);

    struct ThrottledRequests;
    QString m_name;
    QString m_dir;
    std::unique_ptr<InstanceLock> m_lock;
    InstanceServer *m_server = nullptr;
    std::unique_ptr<ThrottledRequests> m_requests;
};

// The file-name-safe key of the display a copy shows its window on. Spellings of one X display
// (":1", ":1.0", "unix:1") give one key, and so do those of one Wayland socket ("wayland-1" and its
// path). Empty for a screen of the copy's own and where no display is named: such a copy has no
// other to look for.
QString instanceDisplayKey(const DisplayInUse &display);

// The token the desktop started this copy with, for the running copy to come forward with: on
// Wayland XDG_ACTIVATION_TOKEN, on X the startup id DESKTOP_STARTUP_ID (each the other where only
// it is set); empty where there is none or it is no valid token.
QByteArray handOverToken(const DisplayInUse &display);

} // namespace tintavo::platform
