// The single-instance lock and hand-over: one copy runs, a later one hands over, a killed copy
// blocks nothing, and nobody but this user gets through the socket.
#include "platform/instance.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tintavo::platform;

class TestInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void laterCopyHandsOver();
    void killedHolderBlocksNothing();
    void onlyTheOneRequestIsAccepted_data();
    void onlyTheOneRequestIsAccepted();
    void anotherUserCannotGetThrough_data();
    void anotherUserCannotGetThrough();
    void unsafeRuntimeFolderIsNotUsed();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
};

void TestInstance::init()
{
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    QVERIFY(QFile::setPermissions(
        m_runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestInstance::laterCopyHandsOver()
{
    SingleInstance first;
    QVERIFY(first.claimOrHandOver());
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    std::atomic<int> secondRuns {-1};
    std::thread later([&] {
        SingleInstance second;
        secondRuns = second.claimOrHandOver(2000) ? 1 : 0;
    });
    QTRY_COMPARE_WITH_TIMEOUT(secondRuns.load(), 0, 3000);
    later.join();
    QTRY_COMPARE(activated.count(), 1);
}

void TestInstance::killedHolderBlocksNothing()
{
    // A copy that took the lock and was killed leaves its lock file and a socket file behind.
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance holder;
        if (holder.claimOrHandOver(0))
            QFile(holder.socketPath()).open(QIODevice::WriteOnly);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(QFile::exists(m_runtime->filePath(QStringLiteral("tintavo.lock"))));

    SingleInstance next;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(next.claimOrHandOver());
    QVERIFY(timer.elapsed() < 200);
    QVERIFY(next.listen());
}

void TestInstance::onlyTheOneRequestIsAccepted_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the hand-over") << QByteArray("activate") << true;
    QTest::newRow("anything else") << QByteArray("quit") << false;
    QTest::newRow("the hand-over with more after it") << QByteArray("activate now") << false;
    QTest::newRow("a flood without a line end") << QByteArray(100000, 'a') << false;
}

void TestInstance::onlyTheOneRequestIsAccepted()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, accepted);
    SingleInstance running;
    QVERIFY(running.claimOrHandOver());
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    std::atomic<int> answered {-1};
    std::thread client([&] { answered = sendInstanceRequest(running.socketPath(), request, 1500) ? 1 : 0; });
    QTRY_VERIFY_WITH_TIMEOUT(answered.load() != -1, 3000);
    client.join();
    QCOMPARE(answered.load() == 1, accepted);
    QTest::qWait(50);
    QCOMPARE(activated.count(), accepted ? 1 : 0);
}

void TestInstance::anotherUserCannotGetThrough_data()
{
    QTest::addColumn<bool>("openFolder");
    QTest::newRow("the private folder keeps them out") << false;
    QTest::newRow("the peer check keeps them out of an opened socket") << true;
}

void TestInstance::anotherUserCannotGetThrough()
{
    QFETCH(bool, openFolder);
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user");
    SingleInstance running;
    QVERIFY(running.claimOrHandOver());
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activateRequested);
    if (openFolder) {
        ::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755);
        ::chmod(QFile::encodeName(running.socketPath()).constData(), 0777);
    }
    const QString socket = running.socketPath();
    std::atomic<int> status {-1};
    std::thread watcher([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(sendInstanceRequest(socket, "activate", 1000) ? 0 : 1);
        }
        int s = 0;
        ::waitpid(child, &s, 0);
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 4;
    });
    QTRY_VERIFY_WITH_TIMEOUT(status.load() != -1, 4000);
    watcher.join();
    QCOMPARE(status.load(), 1);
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

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
