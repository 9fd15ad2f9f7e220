// SPDX-License-Identifier: MIT
#include "platform/colorportal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <cmath>

namespace tintavo::platform {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

int channel(double value)
{
    return std::isfinite(value) ? qBound(0, int(std::lround(value * 255.0)), 255) : 0;
}
} // namespace

ColorPortal::ColorPortal(QObject *parent) : QObject(parent) { }

void ColorPortal::pickColor()
{
    if (isPicking())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Q_EMIT unavailable();
        return;
    }
    // The request object's path is known before the call, so its answer cannot slip past us:
    // /org/freedesktop/portal/desktop/request/<our bus name, ':' dropped, '.' as '_'>/<token>.
    const QString token = QStringLiteral("tintavo%1").arg(++m_token);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_requestPath = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    bus.connect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("PickColor"));
    call << QString() << QVariantMap {{QStringLiteral("handle_token"), token}};
    // Asynchronous, so the window never waits on the desktop.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            QDBusConnection::sessionBus().disconnect(kService, m_requestPath, kRequest, QStringLiteral("Response"),
                this, SLOT(onResponse(uint, QVariantMap)));
            m_requestPath.clear();
            Q_EMIT unavailable();
        }
    });
}

void ColorPortal::onResponse(uint response, const QVariantMap &results)
{
    QDBusConnection::sessionBus().disconnect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
    const QVariant colour = results.value(QStringLiteral("color"));
    if (response != 0 || !colour.canConvert<QDBusArgument>()) {
        Q_EMIT cancelled();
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
