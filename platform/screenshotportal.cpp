// SPDX-License-Identifier: MIT
#include "platform/screenshotportal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

namespace tintavo::platform {

namespace {
// QT_LOGGING_RULES="tintavo.still.info=true" tells why a still was refused.
Q_LOGGING_CATEGORY(lcStill, "tintavo.still", QtWarningMsg)

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshot = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// The first version with the interactive option.
constexpr uint kNonInteractiveVersion = 2;
} // namespace

ScreenshotPortal::ScreenshotPortal(QObject *parent) : QObject(parent), m_answerWait(new QTimer(this))
{
    m_answerWait->setSingleShot(true);
    m_answerWait->setInterval(kStillWaitMs);
    connect(m_answerWait, &QTimer::timeout, this, [this] {
        qCInfo(lcStill, "no still within %d ms", kStillWaitMs);
        end(std::nullopt);
    });
}

void ScreenshotPortal::take()
{
    if (m_taking)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Q_EMIT refused();
        return;
    }
    m_taking = true;
    m_askedAgain = false;
    m_answerWait->start();
    // An older portal would ignore the option and ask the user to choose an area instead.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << kScreenshot << QStringLiteral("version");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallWaitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (!m_taking)
            return;
        if (reply.isError() || reply.value().variant().toUInt() < kNonInteractiveVersion) {
            qCInfo(lcStill, "no screenshot portal that takes a still without asking: %s",
                reply.isError() ? qPrintable(reply.error().message())
                                : qPrintable(QStringLiteral("version %1").arg(reply.value().variant().toUInt())));
            end(std::nullopt);
            return;
        }
        askForStill();
    });
}

void ScreenshotPortal::askForStill()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The request object's path is known before the call, so its answer cannot slip past us:
    // /org/freedesktop/portal/desktop/request/<our bus name, ':' dropped, '.' as '_'>/<token>.
    const QString token = QStringLiteral("tintavostill%1").arg(++m_token);
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_requestPath = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    // QtDBus connects signals to slots by their signatures only.
    bus.connect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kScreenshot, QStringLiteral("Screenshot"));
    call << QString() << QVariantMap {{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallWaitMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError() && m_taking) {
            qCInfo(lcStill, "the screenshot call failed: %s", qPrintable(reply.error().message()));
            end(std::nullopt);
        }
    });
}

void ScreenshotPortal::onResponse(uint response, const QVariantMap &results)
{
    if (!m_taking)
        return;
    const QString uri = results.value(QStringLiteral("uri")).toString();
    if (response != 0) {
        qCInfo(lcStill, "the portal answered %u", response);
        end(std::nullopt);
        return;
    }
    const std::optional<QImage> still = readStill(uri);
    if (!still) {
        qCInfo(lcStill, "the still at \"%s\" cannot be read", qPrintable(uri));
        // Asked once more: a backend that writes every still to the same file (the wlroots one
        // does) may have had it replaced or taken by another program's still meanwhile.
        if (!m_askedAgain) {
            m_askedAgain = true;
            stopListening();
            askForStill();
            return;
        }
    }
    end(still);
}

void ScreenshotPortal::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(
        kService, m_requestPath, kRequest, QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void ScreenshotPortal::end(const std::optional<QImage> &still)
{
    stopListening();
    m_answerWait->stop();
    m_taking = false;
    if (still)
        Q_EMIT taken(*still);
    else
        Q_EMIT refused();
}

bool inTemporaryFolder(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    return folder == QDir::cleanPath(QDir::tempPath()) || folder == QLatin1String("/tmp");
}

std::optional<QImage> readStill(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QFileInfo file(path);
    if (!file.isAbsolute() || file.isSymLink() || !file.isFile())
        return std::nullopt;
    QImageReader reader(path);
    // Read from its contents, whatever its name says.
    reader.setDecideFormatFromContent(true);
    const QImage still = reader.read();
    // Only a file of our own, that the portal wrote for us, is ours to remove.
    if (inTemporaryFolder(path) && file.ownerId() == ::getuid())
        QFile::remove(path);
    if (still.isNull())
        return std::nullopt;
    return still.convertToFormat(QImage::Format_RGB32);
}

} // namespace tintavo::platform
