// SPDX-License-Identifier: MIT
#include "platform/colorportal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStandardPaths>

#include <cmath>

namespace tintavo::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// The wlroots backend's own name, which it holds while it serves the portal.
const QString kWlrootsBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.wlr");
// The screenshot interface picks colours from this version on.
constexpr uint kPickColorVersion = 2;

// The portal's answers to a request.
constexpr uint kResponseCancelled = 1;

int channel(double value)
{
    return std::isfinite(value) ? qBound(0, int(std::lround(value * 255.0)), 255) : 0;
}

bool noService(const QDBusError &error)
{
    return error.type() == QDBusError::ServiceUnknown || error.name() == u"org.freedesktop.DBus.Error.NameHasNoOwner";
}

// An answer that says nothing of what is offered: the bus or the portal did not answer in time.
bool noAnswer(const QDBusError &error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout
        || error.type() == QDBusError::TimedOut || error.type() == QDBusError::Disconnected;
}

// Sessions whose compositor is built on wlroots, where the portal's picker is its wlroots backend.
bool wlrootsDesktopNamed()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops) {
        for (const char *name : {"sway", "wlroots", "Hyprland", "river", "Wayfire", "labwc"}) {
            if (desktop.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}
} // namespace

QStringList missingPickerTools()
{
    QStringList missing;
    for (const QString &tool : {QStringLiteral("grim"), QStringLiteral("slurp")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    }
    return missing;
}

ColorPortal::ColorPortal(QObject *parent) : QObject(parent), m_onWlroots(wlrootsDesktopNamed()) { }

void ColorPortal::setOffer(Offer offer)
{
    m_offer = offer;
    Q_EMIT offerKnown(offer);
}

void ColorPortal::probe()
{
    if (m_probed)
        return;
    m_probed = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        setOffer(Offer::NoService);
        return;
    }
    QDBusMessage backend = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    backend << kWlrootsBackend;
    auto *backendWatcher = new QDBusPendingCallWatcher(bus.asyncCall(backend, 5000), this);
    connect(backendWatcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        if (!reply.isError() && reply.value())
            m_onWlroots = true;
    });

    // The interface's version says whether it picks colours; asked once, never waited for. The
    // portal may be started by this call, which takes the desktop a moment.
    QDBusMessage version = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version << kScreenshot << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(version, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A pick asked for meanwhile has told its own answer already.
        if (m_offer != Offer::Unknown)
            return;
        if (reply.isError()) {
            if (noAnswer(reply.error()))
                return;
            setOffer(noService(reply.error()) ? Offer::NoService : Offer::NoPickColor);
            return;
        }
        setOffer(reply.value().variant().toUInt() >= kPickColorVersion ? Offer::PickColor : Offer::NoPickColor);
    });
}

void ColorPortal::stopListening()
{
    QDBusConnection::sessionBus().disconnect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void ColorPortal::pickColor()
{
    if (isPicking())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || m_offer == Offer::NoService || m_offer == Offer::NoPickColor) {
        Q_EMIT unavailable();
        return;
    }
    // The request object's path is known before the call, so its answer cannot slip past us:
    // /org/freedesktop/portal/desktop/request/<our bus name, ':' dropped, '.' as '_'>/<token>.
    const QString token = QStringLiteral("tintavo%1").arg(++m_token);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_requestPath = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    // QtDBus names a slot by its signature text alone.
    bus.connect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("PickColor"));
    call << QString() << QVariantMap {{QStringLiteral("handle_token"), token}};
    // Asynchronous, so the window never waits on the desktop.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (!reply.isError())
            return;
        stopListening();
        // No portal, or one without the colour pick, stays so: the tooltip says it from now on.
        if (noService(reply.error()))
            setOffer(Offer::NoService);
        else if (!noAnswer(reply.error()))
            setOffer(Offer::NoPickColor);
        Q_EMIT unavailable();
    });
}

void ColorPortal::onResponse(uint response, const QVariantMap &results)
{
    stopListening();
    if (m_offer == Offer::Unknown)
        setOffer(Offer::PickColor);
    const QVariant colour = results.value(QStringLiteral("color"));
    if (response == kResponseCancelled) {
        Q_EMIT cancelled();
        return;
    }
    if (response != 0 || !colour.canConvert<QDBusArgument>()) {
        Q_EMIT failed();
        return;
    }
    double r = 0;
    double g = 0;
    double b = 0;
    const QDBusArgument argument = colour.value<QDBusArgument>();
    argument.beginStructure();
    argument >> r >> g >> b;
    argument.endStructure();
    Q_EMIT picked(QColor(channel(r), channel(g), channel(b)));
}

} // namespace tintavo::platform
