// SPDX-License-Identifier: MIT
// The hand-over socket against clients that would wear the running copy down: connections held
// open, every descriptor in use, answers due as the time runs out.
#include "tests/unit/instancefixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>

using namespace tintavo::platform;
using namespace tintavo::testing;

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

} // namespace

class TestHandOverWear : public QObject, private InstanceFolders
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { makeFolders(); }
    void heldConnectionsAreBounded();
    void descriptorsRunningOutDoNotSpin();
    void eachConnectionIsClosedOnce();
};

void TestHandOverWear::initTestCase()
{
    // The platform the test runs on is not the one the copies it makes would use.
    qunsetenv("QT_QPA_PLATFORM");
}

void TestHandOverWear::heldConnectionsAreBounded()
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

void TestHandOverWear::descriptorsRunningOutDoNotSpin()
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

void TestHandOverWear::eachConnectionIsClosedOnce()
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

QTEST_GUILESS_MAIN(TestHandOverWear)
#include "tst_handoverwear.moc"
