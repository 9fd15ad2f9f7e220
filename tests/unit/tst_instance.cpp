// The single-instance lock and hand-over: one copy runs per user and display, a later one on the
// same display hands over, a killed copy blocks nothing, nobody but this user gets through the
// socket, a lock or socket that cannot be had is said on standard error and never keeps the
// program from starting, and no client can wear the running copy down.
#include "platform/instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace tintavo::platform;
using Start = SingleInstance::Start;

namespace {

std::atomic<int> g_failedCloses {0};
std::atomic<int> g_acceptsWithoutDescriptor {0};

} // namespace

// Every close() and accept4() of this process passes here, so that a descriptor closed a second
// time, or a queue that is tried again and again while no descriptor is left, shows.
extern "C" int close(int fd)
{
    const long result = ::syscall(SYS_close, fd);
    if (result != 0 && errno == EBADF)
        ++g_failedCloses;
    return int(result);
}

extern "C" int accept4(int fd, sockaddr *address, socklen_t *length, int flags)
{
    const long result = ::syscall(SYS_accept4, fd, address, length, flags);
    if (result < 0 && errno == EMFILE)
        ++g_acceptsWithoutDescriptor;
    return int(result);
}

namespace {

// What this process writes to standard error from now until text().
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// The soft limit on open descriptors, lowered for a while.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

    static void raiseToHardLimit()
    {
        rlimit limit {};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }

private:
    rlimit m_saved {};
};

QList<int> openDescriptors()
{
    QList<int> fds;
    const QStringList names = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : names)
        fds.append(name.toInt());
    return fds;
}

// A connection to the running copy's socket, or -1.
int connectTo(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval patience {2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// How many of `fds` the other end closes within `ms`.
int closedByPeerWithin(const std::vector<int> &fds, int ms)
{
    std::vector<pollfd> polls;
    for (const int fd : fds)
        polls.push_back({fd, POLLIN, 0});
    QElapsedTimer timer;
    timer.start();
    int closed = 0;
    while (timer.elapsed() < ms && closed < int(polls.size())) {
        if (::poll(polls.data(), polls.size(), int(ms - timer.elapsed())) <= 0)
            break;
        for (pollfd &p : polls) {
            char byte = 0;
            if (p.fd >= 0 && p.revents && ::recv(p.fd, &byte, 1, MSG_DONTWAIT) == 0) {
                ++closed;
                p.fd = -1;
            }
        }
    }
    return closed;
}

// The two ends a child process talks to this one through.
struct ChildChannel
{
    int report;
    int proceed;
};

// In the child: tells the parent one line and waits until the parent has looked.
void tellParent(const ChildChannel &channel, const QByteArray &line)
{
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(channel.report, text.constData(), size_t(text.size()));
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(channel.proceed, &byte, 1);
}

// Runs `body` in a child process while this one goes on answering. For each line the child tells,
// `onLine` runs here before the child goes on. Returns the child's exit status, -1 when it did not
// end in time.
int runInChild(const std::function<int(const ChildChannel &)> &body,
    const std::function<void(const QByteArray &)> &onLine = {}, int timeoutMs = 8000)
{
    int report[2];
    int proceed[2];
    if (::pipe(report) != 0 || ::pipe(proceed) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::close(proceed[1]);
        ::_exit(body({report[1], proceed[0]}));
    }
    ::close(report[1]);
    ::close(proceed[0]);
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    QElapsedTimer timer;
    timer.start();
    QByteArray pending;
    const auto drain = [&] {
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(report[0], buffer, sizeof buffer)) > 0)
            pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            if (onLine)
                onLine(pending.left(end));
            pending.remove(0, end + 1);
            [[maybe_unused]] const ssize_t written = ::write(proceed[1], "", 1);
        }
    };
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < timeoutMs) {
        drain();
        QTest::qWait(5);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    drain();
    ::close(report[0]);
    ::close(proceed[1]);
    return ended != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The decision of a later copy, made on another thread while this one goes on answering.
Start decisionOf(SingleInstance &copy, int waitMs, const char *request = SingleInstance::kActivateRequest)
{
    std::atomic<int> result {-1};
    std::thread later([&] { result = int(copy.claimOrHandOver(waitMs, request)); });
    QElapsedTimer timer;
    timer.start();
    while (result.load() == -1 && timer.elapsed() < waitMs + 3000)
        QTest::qWait(5);
    later.join();
    return Start(result.load());
}

bool answered(const QString &socketPath, const QByteArray &request = SingleInstance::kActivateRequest)
{
    std::atomic<int> ok {-1};
    std::thread client([&] { ok = sendInstanceRequest(socketPath, request, 1500) ? 1 : 0; });
    QElapsedTimer timer;
    timer.start();
    while (ok.load() == -1 && timer.elapsed() < 3000)
        QTest::qWait(5);
    client.join();
    return ok.load() == 1;
}

QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

constexpr uid_t kNobody = 65534;

} // namespace

class TestInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void laterCopyHandsOver();
    void laterCopyHandsOverAPick();
    void killedHolderBlocksNothing();
    void onlyTheTableRequestsAreAccepted_data();
    void onlyTheTableRequestsAreAccepted();
    void anotherUserCannotGetThrough_data();
    void anotherUserCannotGetThrough();
    void unsafeRuntimeFolderIsNotUsed();
    void oneCopyPerDisplay_data();
    void oneCopyPerDisplay();
    void runtimeFolderMadeAfterTheFirstStart();
    void withoutALockTheCopyRunsAndSaysSo_data();
    void withoutALockTheCopyRunsAndSaysSo();
    void socketThatCannotBeMade_data();
    void socketThatCannotBeMade();
    void heldConnectionsAreBounded();
    void descriptorsRunningOutDoNotSpin();
    void eachConnectionIsClosedOnce();
    void activateIsActedOnAFewTimesASecond();

private:
    QByteArray m_systemTemp;
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_temp;
};

void TestInstance::initTestCase()
{
    m_systemTemp = qgetenv("TMPDIR");
}

void TestInstance::init()
{
    // The runtime folder lies in the system's temporary folder, where another user can reach it;
    // the fallback folder of our own goes to a temporary folder of this test.
    if (m_systemTemp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_systemTemp);
    m_runtime = std::make_unique<QTemporaryDir>();
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid() && m_temp->isValid());
    QVERIFY(QFile::setPermissions(
        m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    qputenv("TMPDIR", QFile::encodeName(m_temp->path()));
    qputenv("DISPLAY", ":7");
    qunsetenv("WAYLAND_DISPLAY");
}

void TestInstance::laterCopyHandsOver()
{
    SingleInstance first;
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    SingleInstance second;
    QCOMPARE(decisionOf(second, 2000), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 1);
}

void TestInstance::laterCopyHandsOverAPick()
{
    SingleInstance first;
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    QSignalSpy picked(&first, &SingleInstance::pickRequested);

    SingleInstance second;
    QCOMPARE(decisionOf(second, 2000, SingleInstance::kPickRequest), Start::HandedOver);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(activated.count(), 0);
}

void TestInstance::killedHolderBlocksNothing()
{
    // A copy that took the lock and was killed leaves its lock file and a socket file behind.
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance holder;
        if (holder.claimOrHandOver(0) == Start::Run)
            QFile(holder.socketPath()).open(QIODevice::WriteOnly);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    SingleInstance next;
    QVERIFY(QFile::exists(next.lockPath()));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(next.claimOrHandOver(), Start::Run);
    QVERIFY(timer.elapsed() < 200);
    QVERIFY(next.listen());
}

void TestInstance::onlyTheTableRequestsAreAccepted_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("activations");
    QTest::addColumn<int>("picks");
    // clang-format off
    QTest::newRow("the hand-over") << QByteArray("activate") << true << 1 << 0;
    QTest::newRow("the pick") << QByteArray("pick") << true << 0 << 1;
    QTest::newRow("anything else") << QByteArray("quit") << false << 0 << 0;
    QTest::newRow("the hand-over with more after it") << QByteArray("activate now") << false << 0 << 0;
    QTest::newRow("the pick with more after it") << QByteArray("pick 1") << false << 0 << 0;
    QTest::newRow("a flood without a line end") << QByteArray(100000, 'a') << false << 0 << 0;
    // clang-format on
}

void TestInstance::onlyTheTableRequestsAreAccepted()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, accepted);
    QFETCH(int, activations);
    QFETCH(int, picks);
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    QSignalSpy picked(&running, &SingleInstance::pickRequested);
    QCOMPARE(answered(running.socketPath(), request), accepted);
    QTest::qWait(50);
    QCOMPARE(activated.count(), activations);
    QCOMPARE(picked.count(), picks);
}

void TestInstance::anotherUserCannotGetThrough_data()
{
    QTest::addColumn<bool>("openFolder");
    // clang-format off
    QTest::newRow("the private folder keeps them out") << false;
    QTest::newRow("the peer check keeps them out of an opened socket") << true;
    // clang-format on
}

void TestInstance::anotherUserCannotGetThrough()
{
    QFETCH(bool, openFolder);
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    if (openFolder) {
        ::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755);
        ::chmod(QFile::encodeName(running.socketPath()).constData(), 0777);
    }
    const QString socket = running.socketPath();
    const int status = runInChild([&](const ChildChannel &) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 3;
        return sendInstanceRequest(socket, "activate", 1000) ? 0 : 1;
    });
    QCOMPARE(status, 1);
    QTest::qWait(50);
    QCOMPARE(activated.count(), 0);
}

void TestInstance::unsafeRuntimeFolderIsNotUsed()
{
    // A runtime folder others can enter is not trusted; a private one of our own takes its place.
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    const QString dir = privateRuntimeDirectory();
    QVERIFY(!dir.isEmpty());
    QVERIFY(dir != open.path());
    struct stat st
    { };
    QCOMPARE(::lstat(QFile::encodeName(dir).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(st.st_uid, ::getuid());
}

void TestInstance::oneCopyPerDisplay_data()
{
    // DISPLAY and WAYLAND_DISPLAY of the first and of the second copy ("-" for unset; "~" stands
    // for the runtime folder), and whether the second hands over to the first.
    QTest::addColumn<QByteArray>("firstX");
    QTest::addColumn<QByteArray>("firstWayland");
    QTest::addColumn<QByteArray>("secondX");
    QTest::addColumn<QByteArray>("secondWayland");
    QTest::addColumn<bool>("handsOver");
    // clang-format off
    QTest::newRow("the same display")                        << QByteArray(":7") << QByteArray("-") << QByteArray(":7") << QByteArray("-") << true;
    QTest::newRow("another screen of the same display")      << QByteArray(":7") << QByteArray("-") << QByteArray(":7.1") << QByteArray("-") << true;
    QTest::newRow("the display with its screen number")      << QByteArray(":7.0") << QByteArray("-") << QByteArray(":7") << QByteArray("-") << true;
    QTest::newRow("unix:7 is the local display 7")           << QByteArray("unix:7") << QByteArray("-") << QByteArray(":7") << QByteArray("-") << true;
    QTest::newRow("unix/:7.0 is the local display 7")        << QByteArray(":7") << QByteArray("-") << QByteArray("unix/:7.0") << QByteArray("-") << true;
    QTest::newRow("a second display runs its own copy")      << QByteArray(":7") << QByteArray("-") << QByteArray(":8") << QByteArray("-") << false;
    QTest::newRow("display 17 is not display 7")             << QByteArray(":7") << QByteArray("-") << QByteArray(":17") << QByteArray("-") << false;
    QTest::newRow("another host's display 7")                << QByteArray(":7") << QByteArray("-") << QByteArray("far.example:7") << QByteArray("-") << false;
    QTest::newRow("the X display decides where both are set") << QByteArray(":7") << QByteArray("wayland-1") << QByteArray(":7") << QByteArray("wayland-2") << true;
    QTest::newRow("an X and a Wayland display")              << QByteArray(":7") << QByteArray("-") << QByteArray("-") << QByteArray("wayland-1") << false;
    QTest::newRow("two Wayland displays")                    << QByteArray("-") << QByteArray("wayland-1") << QByteArray("-") << QByteArray("wayland-2") << false;
    QTest::newRow("a Wayland display by name and by path")   << QByteArray("-") << QByteArray("wayland-1") << QByteArray("-") << QByteArray("~/wayland-1") << true;
    // clang-format on
}

void TestInstance::oneCopyPerDisplay()
{
    QFETCH(QByteArray, firstX);
    QFETCH(QByteArray, firstWayland);
    QFETCH(QByteArray, secondX);
    QFETCH(QByteArray, secondWayland);
    QFETCH(bool, handsOver);
    const auto setDisplay = [this](const char *name, QByteArray value) {
        if (value == "-")
            qunsetenv(name);
        else
            qputenv(name, value.replace("~", QFile::encodeName(m_runtime->path())));
    };
    setDisplay("DISPLAY", firstX);
    setDisplay("WAYLAND_DISPLAY", firstWayland);
    SingleInstance first;
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    setDisplay("DISPLAY", secondX);
    setDisplay("WAYLAND_DISPLAY", secondWayland);
    SingleInstance second;
    QCOMPARE(decisionOf(second, 1000), handsOver ? Start::HandedOver : Start::Run);
    if (handsOver) {
        QTRY_COMPARE(activated.count(), 1);
    } else {
        // Each listens on its own socket, and the first is still reached on its own.
        QVERIFY(second.listen());
        QVERIFY(second.socketPath() != first.socketPath());
        QVERIFY(answered(first.socketPath()));
        QTRY_COMPARE(activated.count(), 1);
    }
}

void TestInstance::runtimeFolderMadeAfterTheFirstStart()
{
    // The runtime folder is named but missing at the first start; Qt makes it later in the run.
    const QString runtime = m_runtime->filePath(QStringLiteral("not-yet"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SingleInstance first;
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), runtime);

    SingleInstance second;
    QCOMPARE(decisionOf(second, 1000), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(QFileInfo(first.lockPath()).absolutePath(), runtime);
}

void TestInstance::withoutALockTheCopyRunsAndSaysSo_data()
{
    QTest::addColumn<QString>("obstacle");
    // clang-format off
    QTest::newRow("a directory where the lock goes") << QStringLiteral("directory");
    QTest::newRow("a dangling symbolic link where the lock goes") << QStringLiteral("dangling link");
    QTest::newRow("a runtime folder of mode 0500") << QStringLiteral("read-only folder");
    // clang-format on
}

void TestInstance::withoutALockTheCopyRunsAndSaysSo()
{
    QFETCH(QString, obstacle);
    const QByteArray folder = QFile::encodeName(m_runtime->path());
    const QByteArray lock = QFile::encodeName(SingleInstance().lockPath());
    QVERIFY(lock.startsWith(folder + '/'));
    if (obstacle == QLatin1String("directory"))
        QCOMPARE(::mkdir(lock.constData(), 0700), 0);
    else if (obstacle == QLatin1String("dangling link"))
        QCOMPARE(::symlink("nowhere", lock.constData()), 0);
    // Root writes in a folder of mode 0500 all the same, so the copy runs as another user there.
    const bool asNobody = ::geteuid() == 0;
    if (asNobody)
        QCOMPARE(::chown(folder.constData(), kNobody, kNobody), 0);
    if (obstacle == QLatin1String("read-only folder"))
        QCOMPARE(::chmod(folder.constData(), 0500), 0);

    StandardErrorCapture errors;
    QElapsedTimer timer;
    timer.start();
    const int status = runInChild([asNobody](const ChildChannel &) {
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 9;
        SingleInstance copy;
        const Start start = copy.claimOrHandOver(1000);
        // It runs as the only copy and offers no hand-over.
        return start == Start::Run ? (copy.listen() ? 2 : 0) : 1;
    });
    const qint64 elapsed = timer.elapsed();
    const QList<QByteArray> lines = linesOf(errors.text());
    QCOMPARE(status, 0);
    QCOMPARE_LT(elapsed, 500);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("tintavo: ") && lines.first().contains(lock), lines.first().constData());
}

void TestInstance::socketThatCannotBeMade_data()
{
    // The length of the runtime folder's path, whether a directory stands where the socket goes,
    // and what a second start does.
    QTest::addColumn<int>("runtimeLength");
    QTest::addColumn<bool>("directoryInTheWay");
    QTest::addColumn<Start>("second");
    // clang-format off
    QTest::newRow("a runtime folder too deep for a socket address") << 136 << false << Start::HandedOver;
    QTest::newRow("a runtime folder just deep enough")               << 85 << false << Start::HandedOver;
    QTest::newRow("a directory where the socket goes")               << 0 << true << Start::Unreachable;
    // clang-format on
}

void TestInstance::socketThatCannotBeMade()
{
    QFETCH(int, runtimeLength);
    QFETCH(bool, directoryInTheWay);
    QFETCH(Start, second);
    if (runtimeLength > 0) {
        QString deep = m_runtime->path();
        while (deep.size() < runtimeLength)
            deep += QStringLiteral("/") + QString(qMin<qsizetype>(40, runtimeLength - deep.size() - 1), u'd');
        QVERIFY(QDir().mkpath(deep));
        QCOMPARE(deep.size(), runtimeLength);
        QVERIFY(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    }
    SingleInstance first;
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    if (directoryInTheWay)
        QVERIFY(QDir().mkdir(first.socketPath()));
    {
        StandardErrorCapture errors;
        QCOMPARE(first.listen(), !directoryInTheWay);
        QCOMPARE(linesOf(errors.text()).size(), directoryInTheWay ? 1 : 0);
    }
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    StandardErrorCapture errors;
    SingleInstance later;
    QCOMPARE(decisionOf(later, 300), second);
    const QList<QByteArray> lines = linesOf(errors.text());
    if (second == Start::HandedOver) {
        QCOMPARE(lines.size(), 0);
        QTRY_COMPARE(activated.count(), 1);
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QFile::encodeName(first.socketPath())), lines.first().constData());
    }
}

void TestInstance::heldConnectionsAreBounded()
{
    // A client of this user opens many more connections than there are descriptors and says
    // nothing on them. The running copy keeps a few open, turns the rest away at once, and can
    // still open its files.
    constexpr int kConnections = 400;
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    const QString socket = running.socketPath();
    const qsizetype before = openDescriptors().size();
    qsizetype heldHere = -1;
    bool fileOpens = false;
    int connected = -1;
    int turnedAway = -1;
    {
        DescriptorLimit limit(256);
        const int status = runInChild(
            [&](const ChildChannel &channel) {
                DescriptorLimit::raiseToHardLimit();
                std::vector<int> fds;
                for (int i = 0; i < kConnections; ++i) {
                    if (const int fd = connectTo(socket); fd >= 0)
                        fds.push_back(fd);
                }
                const int closed = closedByPeerWithin(fds, 300);
                // The connections stay open while the parent looks.
                tellParent(channel, QByteArray::number(fds.size()) + ' ' + QByteArray::number(closed));
                return 0;
            },
            [&](const QByteArray &line) {
                const QList<QByteArray> numbers = line.split(' ');
                connected = numbers.value(0).toInt();
                turnedAway = numbers.value(1).toInt();
                heldHere = openDescriptors().size() - before;
                QTemporaryFile file;
                fileOpens = file.open();
            });
        QCOMPARE(status, 0);
    }
    QCOMPARE(connected, kConnections);
    QCOMPARE_LE(heldHere, InstanceServer::kMaxOpenConnections + 4);
    QVERIFY(fileOpens);
    QCOMPARE_GE(turnedAway, kConnections - InstanceServer::kMaxOpenConnections);
    QVERIFY(answered(socket));
}

void TestInstance::descriptorsRunningOutDoNotSpin()
{
    // With every descriptor of the running copy in use, connections wait in the queue where none
    // can be accepted. They are turned away, and the queue is not tried again and again meanwhile.
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    const QString socket = running.socketPath();
    std::unique_ptr<DescriptorLimit> limit;
    std::vector<int> filling;
    qsizetype filled = 0;
    const int triesBefore = g_acceptsWithoutDescriptor;
    int tries = 0;
    const auto useUpDescriptors = [&] {
        const QList<int> open = openDescriptors();
        limit = std::make_unique<DescriptorLimit>(rlim_t(*std::max_element(open.begin(), open.end()) + 8));
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
            filling.push_back(fd);
        filled = qsizetype(filling.size());
    };
    const auto giveThemBack = [&] {
        for (const int fd : filling)
            ::close(fd);
        filling.clear();
        limit.reset();
    };
    int turnedAway = -1;
    const int status = runInChild(
        [&](const ChildChannel &channel) {
            DescriptorLimit::raiseToHardLimit();
            tellParent(channel, "ready");
            std::vector<int> fds;
            for (int i = 0; i < 3; ++i)
                fds.push_back(connectTo(socket));
            tellParent(channel, QByteArray::number(closedByPeerWithin(fds, 400)));
            return 0;
        },
        [&](const QByteArray &line) {
            if (line == "ready") {
                useUpDescriptors();
            } else {
                tries = g_acceptsWithoutDescriptor - triesBefore;
                giveThemBack();
                turnedAway = line.toInt();
            }
        });
    giveThemBack();
    QCOMPARE(status, 0);
    QVERIFY(filled > 0);
    QCOMPARE(turnedAway, 3);
    QCOMPARE_LT(tries, 50);
    QVERIFY(answered(socket));
}

void TestInstance::eachConnectionIsClosedOnce()
{
    // Requests that come in as their connections' time runs out: the answer and the time limit
    // are due at one moment, and each connection is still closed once.
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    const QString socket = running.socketPath();
    const int failedBefore = g_failedCloses;
    for (int round = 0; round < 3; ++round) {
        const int status = runInChild(
            [&](const ChildChannel &channel) {
                std::vector<int> fds;
                for (int i = 0; i < InstanceServer::kMaxOpenConnections; ++i)
                    fds.push_back(connectTo(socket));
                tellParent(channel, "connected");
                for (const int fd : fds)
                    ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
                closedByPeerWithin(fds, 1000);
                return 0;
            },
            [](const QByteArray &) {
                // Every connection is taken in, then this copy is busy past their time limit
                // while the requests arrive.
                QTest::qWait(50);
                QTimer::singleShot(0, [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });
            });
        QCOMPARE(status, 0);
    }
    QTest::qWait(100);
    QCOMPARE(g_failedCloses - failedBefore, 0);
}

void TestInstance::activateIsActedOnAFewTimesASecond()
{
    // A client sends hand-overs as fast as the program answers them for 600 ms. The window is
    // brought forward a few times a second, and once more after the last of them.
    SingleInstance running;
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> actedOn;
    connect(&running, &SingleInstance::activateRequested, this, [&] { actedOn.push_back(clock.elapsed()); });
    const QString socket = running.socketPath();
    std::atomic<int> requests {0};
    std::atomic<qint64> lastSent {-1};
    std::atomic<bool> done {false};
    std::thread client([&] {
        while (clock.elapsed() < 600) {
            lastSent = clock.elapsed();
            if (sendInstanceRequest(socket, SingleInstance::kActivateRequest, 1000))
                ++requests;
        }
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 3000);
    client.join();
    QTest::qWait(SingleInstance::kMinRequestIntervalMs + 100);
    QCOMPARE_GT(requests.load(), 20);
    const qint64 span = actedOn.empty() ? 0 : actedOn.back() - actedOn.front();
    // A few milliseconds of slack for timers that run on whole milliseconds.
    QCOMPARE_LE(qint64(actedOn.size()), (span + 20) / SingleInstance::kMinRequestIntervalMs + 1);
    QVERIFY(actedOn.size() >= 2);
    QVERIFY(actedOn.back() >= lastSent);
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
