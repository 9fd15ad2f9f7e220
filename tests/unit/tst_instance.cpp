// The single-instance lock and hand-over: one copy runs per user and display, a later one on the
// same display hands over whatever its environment says of the runtime folder, a copy with a
// screen of its own is none on the display, the folder is one of ours that no other user planted
// (in the home when every name in the temporary folder is taken), and stays the one a running copy
// holds whatever names come and go meanwhile, a killed copy blocks nothing, nobody but this user
// gets through the socket, a lock or socket that cannot be had is said on standard error and
// never keeps the program from starting, and no client can wear the running copy down.
#include "platform/handoversocket.h"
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
#include <numeric>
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
    void theFolderIsOursAndPrivate_data();
    void theFolderIsOursAndPrivate();
    void aRunningCopyKeepsItsFolder_data();
    void aRunningCopyKeepsItsFolder();
    void oneCopyPerDisplay_data();
    void oneCopyPerDisplay();
    void withoutALockTheCopyRunsAndSaysSo_data();
    void withoutALockTheCopyRunsAndSaysSo();
    void socketThatCannotBeMade_data();
    void socketThatCannotBeMade();
    void heldConnectionsAreBounded();
    void descriptorsRunningOutDoNotSpin();
    void eachConnectionIsClosedOnce();
    void activateIsActedOnAFewTimesASecond();

private:
    // The key of the display named by the environment as it is now, and by `arguments`.
    static QString displayKey(const QByteArrayList &arguments = {});
    QByteArray path(const QByteArray &relative) const { return m_base + '/' + relative; }
    // The system's runtime folder of a user, and the first folder of our own of this user.
    QByteArray sessionFolder(uid_t uid = ::getuid()) const
    {
        return m_roots.runtimeRoot + '/' + QByteArray::number(uid);
    }
    QByteArray ownFolder(uid_t uid = ::getuid()) const
    {
        return m_roots.tempRoot + "/tintavo-" + QByteArray::number(uid);
    }
    // The last folder, in the home: one for each machine that may share the home.
    QByteArray homeFolder() const
    {
        char host[256] {};
        ::gethostname(host, sizeof host - 1);
        return m_roots.home + "/.cache/tintavo-" + host;
    }
    // Makes what a row names, parts parted by ", ": "no session", "session folder 0755", "own
    // folder of another user", "own folder a file", "every name of another user", "cache 0777"...
    // Empty when done, kNeedsRoot when that needs root and this is not root, else what failed.
    QString standIn(const QString &setting);
    static inline const QString kNeedsRoot = QStringLiteral("needs root");
    // Makes the folders and a Wayland compositor's sockets this test stands on; `base` holds them.
    void setUpFolders(const QByteArray &base);

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_base;
    InstanceFolderRoots m_roots;
    std::vector<int> m_compositors;
};

QString TestInstance::displayKey(const QByteArrayList &arguments)
{
    std::vector<QByteArray> words {"tintavo"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    return instanceDisplayKey(displayInUse(int(argv.size()), argv.data()));
}

void TestInstance::initTestCase()
{
    // The platform the test runs on is not the one the copies it makes would use.
    qunsetenv("QT_QPA_PLATFORM");
}

void TestInstance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    setUpFolders(QFile::encodeName(m_dir->path()));
}

void TestInstance::setUpFolders(const QByteArray &base)
{
    for (const int fd : m_compositors)
        ::close(fd);
    m_compositors.clear();
    m_base = base;
    // A stand-in for /run/user with this user's folder in it, one for /tmp, and the folder
    // XDG_RUNTIME_DIR names, which the lock does not go by. Others may pass through the base.
    QCOMPARE(::chmod(m_base.constData(), 0711), 0);
    m_roots = {path("run-user"), path("tmp"), path("home")};
    QCOMPARE(::mkdir(m_roots.home.constData(), 0700), 0);
    QCOMPARE(::mkdir(m_roots.runtimeRoot.constData(), 0755), 0);
    QCOMPARE(::mkdir(sessionFolder().constData(), 0700), 0);
    QCOMPARE(::mkdir(m_roots.tempRoot.constData(), 0700), 0);
    QCOMPARE(::chmod(m_roots.tempRoot.constData(), 01777), 0);
    QCOMPARE(::mkdir(path("xdg").constData(), 0700), 0);
    // Compositors that accept connections, and a Wayland platform plugin where the toolkit looks.
    for (const char *name : {"wayland-0", "wayland-1", "wayland-2"}) {
        const QByteArray socketPath = path("xdg/") + name;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(fd, 16), 0);
        m_compositors.push_back(fd);
    }
    QCOMPARE(::mkdir(path("plugins").constData(), 0700), 0);
    QVERIFY(QFile(QFile::decodeName(path("plugins/libqwayland-generic.so"))).open(QIODevice::WriteOnly));
    qputenv("XDG_RUNTIME_DIR", path("xdg"));
    qputenv("DISPLAY", ":7");
    for (const char *name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM_PLUGIN_PATH"})
        qunsetenv(name);
}

void TestInstance::laterCopyHandsOver()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    SingleInstance second(displayKey(), m_roots);
    QCOMPARE(decisionOf(second, 2000), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 1);
}

void TestInstance::laterCopyHandsOverAPick()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    QSignalSpy picked(&first, &SingleInstance::pickRequested);

    SingleInstance second(displayKey(), m_roots);
    QCOMPARE(decisionOf(second, 2000, SingleInstance::kPickRequest), Start::HandedOver);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(activated.count(), 0);
}

void TestInstance::killedHolderBlocksNothing()
{
    // A copy that took the lock and was killed leaves its lock file and a socket file behind.
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance holder(displayKey(), m_roots);
        if (holder.claimOrHandOver(0) == Start::Run)
            QFile(holder.socketPath()).open(QIODevice::WriteOnly);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    SingleInstance next(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    if (openFolder) {
        ::chmod(sessionFolder().constData(), 0755);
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

QString TestInstance::standIn(const QString &setting)
{
    const QByteArray session = sessionFolder();
    const QByteArray own = ownFolder();
    const QByteArray cache = m_roots.home + "/.cache";
    bool othersPlant = true;
    const auto plant = [&othersPlant](const QByteArray &dir) {
        othersPlant = othersPlant && ::geteuid() == 0 && ::mkdir(dir.constData(), 0700) == 0
            && ::chown(dir.constData(), kNobody, kNobody) == 0;
    };
    const auto failed = [](const char *what, const QByteArray &where) {
        return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), QFile::decodeName(where), qt_error_string(errno));
    };
    for (const QString &part : setting.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if ((part == u"no session" || part == u"session folder a link") && ::rmdir(session.constData()) != 0)
            return failed("rmdir", session);
        if (part == u"session folder 0755" && ::chmod(session.constData(), 0755) != 0)
            return failed("chmod", session);
        if (part == u"session folder of another user"
            && (::geteuid() != 0 || ::chown(session.constData(), kNobody, kNobody) != 0))
            return kNeedsRoot;
        if (part == u"session folder a link"
            && (::mkdir(path("private").constData(), 0700) != 0
                || ::symlink(path("private").constData(), session.constData()) != 0))
            return failed("symlink", session);
        if (part == u"own folder of another user")
            plant(own);
        if (part == u"own folder 0777" && (::mkdir(own.constData(), 0700) != 0 || ::chmod(own.constData(), 0777) != 0))
            return failed("mkdir", own);
        if (part == u"own folder a link"
            && (::mkdir(path("private").constData(), 0700) != 0
                || ::symlink(path("private").constData(), own.constData()) != 0))
            return failed("symlink", own);
        if (part == u"own folder a file" && !QFile(QFile::decodeName(own)).open(QIODevice::WriteOnly))
            return failed("open", own);
        if (part == u"every name of another user") {
            plant(own);
            for (int i = 1; i < kInstanceFolderNames; ++i)
                plant(own + '-' + QByteArray::number(i));
        }
        if (part == u"home folder a link"
            && (::mkdir(cache.constData(), 0700) != 0 || ::mkdir(path("private").constData(), 0700) != 0
                || ::symlink(path("private").constData(), homeFolder().constData()) != 0))
            return failed("symlink", homeFolder());
        if (part == u"cache 0777" && (::mkdir(cache.constData(), 0700) != 0 || ::chmod(cache.constData(), 0777) != 0))
            return failed("mkdir", cache);
    }
    return othersPlant ? QString() : kNeedsRoot;
}

void TestInstance::theFolderIsOursAndPrivate_data()
{
    // What stands where the folders go, and the folder the lock goes to: "session" for the
    // system's runtime folder, "own" and "own-N" for the names in the temporary folder, "" for none.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    // clang-format off
    QTest::newRow("the session's runtime folder") << "" << "session";
    QTest::newRow("no session: a folder of our own, made") << "no session" << "own";
    QTest::newRow("a session folder open to others") << "session folder 0755" << "own";
    QTest::newRow("a session folder of another user") << "session folder of another user" << "own";
    QTest::newRow("a session folder that is a link to a private folder") << "session folder a link" << "own";
    QTest::newRow("our name planted by another user") << "no session, own folder of another user" << "own-1";
    QTest::newRow("our name open to all") << "no session, own folder 0777" << "own-1";
    QTest::newRow("our name a link to a private folder of ours") << "no session, own folder a link" << "own-1";
    QTest::newRow("our name a file") << "no session, own folder a file" << "own-1";
    QTest::newRow("every name taken: a folder in the home") << "no session, every name of another user" << "home";
    QTest::newRow("every name taken, the home's folder a link") << "no session, every name of another user, home folder a link" << "";
    QTest::newRow("every name taken, the home's cache open to all") << "no session, every name of another user, cache 0777" << "";
    // clang-format on
}

void TestInstance::theFolderIsOursAndPrivate()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    const QByteArray session = sessionFolder();
    const QByteArray own = ownFolder();
    const QString stood = standIn(setting);
    if (stood == kNeedsRoot)
        QSKIP("needs root to plant a folder of another user");
    QVERIFY2(stood.isEmpty(), qPrintable(stood));

    StandardErrorCapture errors;
    SingleInstance copy(displayKey(), m_roots);
    QCOMPARE(copy.claimOrHandOver(), Start::Run);
    const QByteArray said = errors.text();
    QByteArray expected;
    if (folder == u"session")
        expected = session;
    else if (folder.startsWith(u"own"))
        expected = own + folder.mid(3).toLatin1();
    else if (folder == u"home")
        expected = homeFolder();
    if (expected.isEmpty()) {
        QCOMPARE(copy.lockPath(), QString());
        QVERIFY2(said.startsWith("tintavo: no private folder"), said.constData());
        return;
    }
    QCOMPARE(QFileInfo(copy.lockPath()).absolutePath(), QFile::decodeName(expected));
    QCOMPARE(said, QByteArray());
    struct stat st
    { };
    QCOMPARE(::lstat(expected.constData(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(int(st.st_mode & 0777), 0700);
    QCOMPARE(st.st_uid, ::getuid());
}

void TestInstance::aRunningCopyKeepsItsFolder_data()
{
    // What stands before the first copy starts (as in theFolderIsOursAndPrivate), and what
    // changes while it runs: "take own away" removes the first name in the temporary folder, "make
    // session" makes the session folder. A later copy still finds the first one.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("change");
    // clang-format off
    QTest::newRow("our name a file of ours, taken away") << "no session, own folder a file" << "take own away";
    QTest::newRow("our name planted by another user, taken away") << "no session, own folder of another user" << "take own away";
    QTest::newRow("every name planted, the first taken away") << "no session, every name of another user" << "take own away";
    QTest::newRow("no session folder, then one made") << "no session" << "make session";
    // clang-format on
}

void TestInstance::aRunningCopyKeepsItsFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, change);
    const QString stood = standIn(setting);
    if (stood == kNeedsRoot)
        QSKIP("needs root to plant a folder of another user");
    QVERIFY2(stood.isEmpty(), qPrintable(stood));
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    if (change == u"take own away")
        QVERIFY(::rmdir(ownFolder().constData()) == 0 || ::unlink(ownFolder().constData()) == 0);
    if (change == u"make session")
        QCOMPARE(::mkdir(sessionFolder().constData(), 0700), 0);
    SingleInstance later(displayKey(), m_roots);
    QCOMPARE(later.lockPath(), first.lockPath());
    QCOMPARE(decisionOf(later, 1000), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 1);
}

void TestInstance::oneCopyPerDisplay_data()
{
    // The folders as they stand, then one start a row entry: its environment (each variable not
    // named is unset, XDG_RUNTIME_DIR is the test's own unless named, "~" is the test's folder,
    // PLUGIN names a folder with a Wayland platform plugin in it) and the toolkit's arguments;
    // how many of the starts run, the others handing over.
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<int>("running");
    // clang-format off
    QTest::newRow("the same display") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7"} << 1;
    QTest::newRow("another screen of the same display") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7.1"} << 1;
    QTest::newRow("the display with its screen number") << "session" << QStringList {"DISPLAY=:7.0", "DISPLAY=:7"} << 1;
    QTest::newRow("unix:7 is the local display 7") << "session" << QStringList {"DISPLAY=unix:7", "DISPLAY=:7"} << 1;
    QTest::newRow("unix/:7.0 is the local display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=unix/:7.0"} << 1;
    QTest::newRow("-display names the display, not DISPLAY") << "session" << QStringList {"DISPLAY=:8 -display :7", "DISPLAY=:7"} << 1;
    QTest::newRow("a second display runs its own copy") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:8"} << 2;
    QTest::newRow("display 17 is not display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:17"} << 2;
    QTest::newRow("another host's display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=far.example:7"} << 2;
    QTest::newRow("runtime folder set, then unset") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7 XDG_RUNTIME_DIR="} << 1;
    QTest::newRow("runtime folder unset, then set") << "session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("no session: runtime folder set, then unset") << "no session" << QStringList {"DISPLAY=:7", "DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("runtime folders of two names") << "no session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=~/one", "DISPLAY=:7 XDG_RUNTIME_DIR=~/two"} << 1;
    QTest::newRow("a runtime folder named but missing") << "session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=~/missing", "DISPLAY=:7"} << 1;
    QTest::newRow("our name planted by another user: three starts") << "planted" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("offscreen is no copy on the display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen", "DISPLAY=:7", "DISPLAY=:7"} << 2;
    QTest::newRow("-platform offscreen is no copy on the display") << "session" << QStringList {"DISPLAY=:7 -platform offscreen", "DISPLAY=:7", "DISPLAY=:7"} << 2;
    QTest::newRow("-platform wins over QT_QPA_PLATFORM") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen -platform xcb", "DISPLAY=:7"} << 1;
    QTest::newRow("two offscreen copies are two") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen", "DISPLAY=:7 QT_QPA_PLATFORM=offscreen"} << 2;
    QTest::newRow("minimal and vnc are no copies on the display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=minimal", "DISPLAY=:7 QT_QPA_PLATFORM=vnc:size=800x600", "DISPLAY=:7"} << 3;
    QTest::newRow("xcb with options is the X display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:7"} << 1;
    QTest::newRow("Wayland decides where DISPLAY is set too") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=wayland-1 PLUGIN"} << 1;
    QTest::newRow("Wayland and X11 asked for on one desktop") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN", "DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN QT_QPA_PLATFORM=xcb"} << 2;
    QTest::newRow("a Wayland session without WAYLAND_DISPLAY is wayland-0") << "session" << QStringList {"DISPLAY=:7 XDG_SESSION_TYPE=wayland PLUGIN", "WAYLAND_DISPLAY=wayland-0 PLUGIN"} << 1;
    QTest::newRow("a Wayland display by name and by path") << "session" << QStringList {"WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=~/xdg/wayland-1 XDG_RUNTIME_DIR= PLUGIN"} << 1;
    QTest::newRow("two Wayland displays") << "session" << QStringList {"WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=wayland-2 PLUGIN"} << 2;
    QTest::newRow("a Wayland display nobody answers on is X11's") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=gone PLUGIN", "DISPLAY=:7"} << 1;
    // clang-format on
}

void TestInstance::oneCopyPerDisplay()
{
    QFETCH(QString, folders);
    QFETCH(QStringList, starts);
    QFETCH(int, running);
    if (folders != u"session")
        QCOMPARE(::rmdir(sessionFolder().constData()), 0);
    if (folders == u"planted") {
        QCOMPARE(::mkdir(ownFolder().constData(), 0700), 0);
        if (::geteuid() != 0 || ::chown(ownFolder().constData(), kNobody, kNobody) != 0)
            QSKIP("needs root to plant a folder of another user");
    }
    std::vector<std::unique_ptr<SingleInstance>> copies;
    std::vector<std::unique_ptr<QSignalSpy>> activations;
    int handedOver = 0;
    for (const QString &start : std::as_const(starts)) {
        for (const char *name :
            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM_PLUGIN_PATH"})
            qunsetenv(name);
        qputenv("XDG_RUNTIME_DIR", path("xdg"));
        QByteArrayList arguments;
        const QStringList words = QString(start).replace(QStringLiteral("~"), QFile::decodeName(m_base)).split(u' ');
        for (const QString &word : words) {
            if (word == u"PLUGIN")
                qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", path("plugins"));
            else if (const qsizetype equals = word.indexOf(u'='); equals > 0 && !word.startsWith(u'-'))
                qputenv(qPrintable(word.left(equals)), QFile::encodeName(word.mid(equals + 1)));
            else
                arguments.append(QFile::encodeName(word));
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qunsetenv("XDG_RUNTIME_DIR");
        auto copy = std::make_unique<SingleInstance>(displayKey(arguments), m_roots);
        const Start decision = decisionOf(*copy, 1000);
        QVERIFY2(decision != Start::Unreachable, qPrintable(start));
        if (decision == Start::HandedOver) {
            ++handedOver;
            continue;
        }
        // Each that runs answers later copies on its own socket, if it has one.
        if (!copy->lockPath().isEmpty())
            QVERIFY2(copy->listen(), qPrintable(start));
        activations.push_back(std::make_unique<QSignalSpy>(copy.get(), &SingleInstance::activateRequested));
        copies.push_back(std::move(copy));
    }
    QCOMPARE(int(copies.size()), running);
    int activated = 0;
    QTRY_VERIFY((activated = std::accumulate(activations.begin(), activations.end(), 0, [](int sum, const auto &spy) {
        return sum + int(spy->count());
    })) >= handedOver);
    QCOMPARE(activated, handedOver);
}

void TestInstance::withoutALockTheCopyRunsAndSaysSo_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QByteArray>("said"); // what the line says happened
    // clang-format off
    QTest::newRow("a directory where the lock goes") << QStringLiteral("directory") << QByteArray("Is a directory");
    QTest::newRow("a dangling symbolic link where the lock goes") << QStringLiteral("dangling link") << QByteArray("a symbolic link, which is not followed");
    QTest::newRow("a symbolic link to /dev/zero where the lock goes") << QStringLiteral("link to a device") << QByteArray("a symbolic link, which is not followed");
    QTest::newRow("a runtime folder of mode 0500") << QStringLiteral("read-only folder") << QByteArray("Permission denied");
    // clang-format on
}

void TestInstance::withoutALockTheCopyRunsAndSaysSo()
{
    QFETCH(QString, obstacle);
    // Root writes in a folder of mode 0500 all the same, so the copy runs as another user there,
    // with that user's own session folder.
    const bool asNobody = ::geteuid() == 0;
    const QByteArray folder = sessionFolder(asNobody ? kNobody : ::getuid());
    if (asNobody) {
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QCOMPARE(::chown(folder.constData(), kNobody, kNobody), 0);
    }
    const QByteArray lock = folder + "/tintavo-x7.lock";
    if (obstacle == QLatin1String("directory"))
        QCOMPARE(::mkdir(lock.constData(), 0700), 0);
    else if (obstacle == QLatin1String("dangling link"))
        QCOMPARE(::symlink("nowhere", lock.constData()), 0);
    else if (obstacle == QLatin1String("link to a device"))
        QCOMPARE(::symlink("/dev/zero", lock.constData()), 0);
    if (obstacle == QLatin1String("read-only folder"))
        QCOMPARE(::chmod(folder.constData(), 0500), 0);

    StandardErrorCapture errors;
    QElapsedTimer timer;
    timer.start();
    const int status = runInChild([this, asNobody, lock](const ChildChannel &) {
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 9;
        SingleInstance copy(displayKey(), m_roots);
        if (copy.lockPath() != QFile::decodeName(lock))
            return 8;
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
    QFETCH(QByteArray, said);
    QVERIFY2(lines.first().contains(said), lines.first().constData());
}

void TestInstance::socketThatCannotBeMade_data()
{
    // The length of the runtime folder's path, whether a directory stands where the socket goes,
    // and what a second start does.
    QTest::addColumn<int>("runtimeLength");
    QTest::addColumn<bool>("directoryInTheWay");
    QTest::addColumn<Start>("second");
    // clang-format off
    QTest::newRow("a session folder too deep for a socket address") << 136 << false << Start::HandedOver;
    QTest::newRow("a session folder just deep enough")               << 85 << false << Start::HandedOver;
    QTest::newRow("a directory where the socket goes")               << 0 << true << Start::Unreachable;
    // clang-format on
}

void TestInstance::socketThatCannotBeMade()
{
    QFETCH(int, runtimeLength);
    QFETCH(bool, directoryInTheWay);
    QFETCH(Start, second);
    if (runtimeLength > 0) {
        // The session folder that deep; a folder of our own in the temporary folder takes its
        // place where a socket in it would not fit a socket address.
        const QByteArray uid = QByteArray::number(::getuid());
        QByteArray root = m_base;
        while (root.size() + 1 + uid.size() < runtimeLength)
            root += '/' + QByteArray(qMin<qsizetype>(40, runtimeLength - root.size() - 2 - uid.size()), 'd');
        QVERIFY(QDir().mkpath(QFile::decodeName(root)));
        m_roots.runtimeRoot = root;
        QCOMPARE(::mkdir(sessionFolder().constData(), 0700), 0);
        QCOMPARE(sessionFolder().size(), runtimeLength);
    }
    SingleInstance first(displayKey(), m_roots);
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
    SingleInstance later(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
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
    SingleInstance running(displayKey(), m_roots);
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
