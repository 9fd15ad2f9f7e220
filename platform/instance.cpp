// SPDX-License-Identifier: MIT
#include "platform/instance.h"

#include "platform/handoversocket.h"
#include "platform/instancelock.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tintavo::platform {

namespace {

void sayOnStandardError(const QString &line)
{
    std::fprintf(stderr, "tintavo: %s\n", qPrintable(line));
}

// A name that makes a short file name as it is stays as it is; any other is replaced by a hash.
QByteArray fileNameSafe(const QByteArray &prefix, const QByteArray &name)
{
    return prefix + fileNamePart(name, 32, 16);
}

// "[protocol/][host]:display[.screen]". The screen is left out: the screens of one display share
// one copy. The local display goes by its number alone, however it is spelt.
QByteArray xDisplayKey(const QByteArray &display)
{
    const qsizetype colon = display.lastIndexOf(':');
    if (display.startsWith('/') || colon < 0)
        return fileNameSafe("x-", display);
    QByteArray host = display.left(colon).toLower();
    QByteArray number = display.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    bool isNumber = false;
    const uint value = number.toUInt(&isNumber);
    if (!isNumber)
        return fileNameSafe("x-", display);
    if (const qsizetype slash = host.indexOf('/'); slash >= 0) {
        const QByteArray protocol = host.left(slash);
        host = host.mid(slash + 1);
        if (protocol == "unix" || protocol == "local")
            host.clear();
    }
    if (host == "unix")
        host.clear();
    const QByteArray key = "x" + QByteArray::number(value);
    return host.isEmpty() ? key : fileNameSafe(key + "-", host);
}

// A Wayland display is the compositor's socket, by its path with every link resolved: a name in
// the runtime folder and a path to the same socket give one key, whatever XDG_RUNTIME_DIR says.
QByteArray waylandDisplayKey(const QByteArray &socketPath)
{
    const QString resolved = QFileInfo(QFile::decodeName(socketPath)).canonicalFilePath();
    return fileNameSafe("w-", resolved.isEmpty() ? socketPath : QFile::encodeName(resolved));
}

} // namespace

QString instanceDisplayKey(const DisplayInUse &display)
{
    const QByteArray name = display.name.trimmed();
    if (name.isEmpty())
        return {};
    switch (display.kind) {
    case DisplayInUse::Kind::X11:
        return QString::fromLatin1(xDisplayKey(name));
    case DisplayInUse::Kind::Wayland:
        return QString::fromLatin1(waylandDisplayKey(name));
    case DisplayInUse::Kind::OwnScreen:
        break;
    }
    return {};
}

namespace {
bool validToken(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > SingleInstance::kMaxTokenBytes)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

const QByteArray kTokenPrefix = " token=";
} // namespace

QByteArray handOverToken(const DisplayInUse &display)
{
    const bool wayland = display.kind == DisplayInUse::Kind::Wayland;
    QByteArray token = qgetenv(wayland ? "XDG_ACTIVATION_TOKEN" : "DESKTOP_STARTUP_ID");
    if (token.isEmpty())
        token = qgetenv(wayland ? "DESKTOP_STARTUP_ID" : "XDG_ACTIVATION_TOKEN");
    return validToken(token) ? token : QByteArray();
}

namespace {

// Runs an action at most once per interval; calls in between are folded into one run at the end
// of the interval.
class ThrottledAction
{
public:
    ThrottledAction(std::function<void()> action, int intervalMs)
        : m_action(std::move(action)), m_intervalMs(intervalMs)
    {
        m_due.setSingleShot(true);
        m_due.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_due, &QTimer::timeout, [this] { run(); });
    }

    void request()
    {
        if (m_due.isActive())
            return;
        const qint64 since = m_last.isValid() ? m_last.elapsed() : m_intervalMs;
        if (since >= m_intervalMs)
            run();
        else
            m_due.start(int(m_intervalMs - since));
    }

private:
    void run()
    {
        m_last.start();
        m_action();
    }

    std::function<void()> m_action;
    int m_intervalMs;
    QElapsedTimer m_last;
    QTimer m_due;
};

// The requests the running copy answers, each with the signal it raises.
struct Request
{
    const char *word;
    // A colour follows the word, as colorRequest() writes it.
    bool withColor;
    void (*raise)(SingleInstance &instance, const QByteArray &token, const QColor &color);
};

constexpr Request kRequests[] = {
    {SingleInstance::kActivateRequest, false,
        [](SingleInstance &instance, const QByteArray &token, const QColor &) {
            Q_EMIT instance.activateRequested(token);
        }},
    {SingleInstance::kPickRequest, false,
        [](SingleInstance &instance, const QByteArray &token, const QColor &) {
            Q_EMIT instance.pickRequested(token);
        }},
    {SingleInstance::kColorRequest, true,
        [](SingleInstance &instance, const QByteArray &token, const QColor &color) {
            Q_EMIT instance.colorRequested(color, token);
        }},
};

// The colour after a request's word: exactly six hexadecimal digits.
std::optional<QColor> requestedColor(const QByteArray &digits)
{
    if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        }))
        return std::nullopt;
    return QColor::fromRgb(QRgb(digits.toUInt(nullptr, 16)));
}

} // namespace

struct SingleInstance::ThrottledRequests
{
    std::vector<std::unique_ptr<ThrottledAction>> actions;
    // The token of the latest request of each kind.
    std::vector<QByteArray> tokens;
    // The colour of the latest colour request.
    QColor color;
};

QByteArray SingleInstance::colorRequest(const QColor &color)
{
    return QByteArray(kColorRequest) + ' ' + QByteArray::number(color.rgb() & 0xffffff, 16).rightJustified(6, '0');
}

SingleInstance::SingleInstance(const QString &displayKey, const InstanceFolderRoots &roots)
    : m_name(displayKey.isEmpty() ? QString() : QStringLiteral("tintavo-") + displayKey)
    , m_dir(m_name.isEmpty()
              ? QString()
              : instanceFolder(m_name + QStringLiteral(".lock"), m_name + QStringLiteral(".socket"), roots))
    , m_requests(std::make_unique<ThrottledRequests>())
{ }

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::claimOrHandOver(int waitMs, const char *request, const QByteArray &token)
{
    const QByteArray withToken = token.isEmpty() ? QByteArray(request) : request + kTokenPrefix + token;
    if (m_name.isEmpty())
        return Start::Run;
    if (m_dir.isEmpty()) {
        sayOnStandardError(QStringLiteral("no private folder for the instance lock; running without looking for "
                                          "another copy"));
        return Start::Run;
    }
    m_lock = std::make_unique<InstanceLock>(lockPath());
    const QDeadlineTimer deadline(waitMs);
    QString failure;
    // The holder may still be starting and not yet listening; it may also be ending, in which case
    // the lock comes free and this copy runs instead.
    while (!m_lock->tryLock()) {
        if (!m_lock->failure().isEmpty()) {
            sayOnStandardError(QStringLiteral("cannot take the instance lock (%1); running without looking for "
                                              "another copy")
                                   .arg(m_lock->failure()));
            return Start::Run;
        }
        if (sendInstanceRequest(socketPath(), withToken, int(qMax<qint64>(deadline.remainingTime(), 50)), &failure))
            return Start::HandedOver;
        if (!token.isEmpty()
            && sendInstanceRequest(socketPath(), request, int(qMax<qint64>(deadline.remainingTime(), 50)), &failure))
            return Start::HandedOver;
        if (deadline.hasExpired()) {
            sayOnStandardError(
                QStringLiteral("another copy runs on this display but cannot be reached (%1)").arg(failure));
            return Start::Unreachable;
        }
        QThread::msleep(20);
    }
    return Start::Run;
}

bool SingleInstance::listen()
{
    if (!m_lock || !m_lock->isLocked())
        return false;
    m_requests->actions.clear();
    m_requests->tokens.assign(std::size(kRequests), QByteArray());
    for (size_t i = 0; i < std::size(kRequests); ++i) {
        m_requests->actions.push_back(std::make_unique<ThrottledAction>(
            [this, i] {
                // A token is used once.
                kRequests[i].raise(*this, std::exchange(m_requests->tokens[i], QByteArray()), m_requests->color);
            },
            kMinRequestIntervalMs));
    }
    // Holding the lock, any socket file left here belongs to a copy that has ended.
    m_server = new InstanceServer([this](const QByteArray &line) { return handleRequest(line); }, this);
    QString failure;
    if (m_server->listen(socketPath(), &failure))
        return true;
    sayOnStandardError(QStringLiteral("later copies cannot hand over to this one (%1)").arg(failure));
    return false;
}

bool SingleInstance::handleRequest(const QByteArray &line)
{
    const qsizetype tokenAt = line.indexOf(kTokenPrefix);
    const QByteArray word = tokenAt < 0 ? line : line.left(tokenAt);
    const QByteArray token = tokenAt < 0 ? QByteArray() : line.mid(tokenAt + kTokenPrefix.size());
    if (tokenAt >= 0 && !validToken(token))
        return false;
    for (size_t i = 0; i < std::size(kRequests); ++i) {
        std::optional<QColor> color;
        if (kRequests[i].withColor && word.startsWith(QByteArray(kRequests[i].word) + ' ')) {
            color = requestedColor(word.mid(qsizetype(std::strlen(kRequests[i].word)) + 1));
            if (!color)
                return false;
        }
        if (color || (!kRequests[i].withColor && word == kRequests[i].word)) {
            if (color)
                m_requests->color = *color;
            if (!token.isEmpty())
                m_requests->tokens[i] = token;
            m_requests->actions[i]->request();
            return true;
        }
    }
    return false;
}

} // namespace tintavo::platform
