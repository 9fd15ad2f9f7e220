// SPDX-License-Identifier: MIT
// The folder of the instance lock and socket, and the lock in it: the folder is one of ours that
// no other user planted (in the home when every name in the temporary folder is taken), and stays
// the one a running copy holds whatever names come and go meanwhile; a killed copy blocks
// nothing, and a lock that cannot be had is said on standard error and never keeps the program
// from starting.
#include "tests/unit/instancefixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace tintavo::platform;
using namespace tintavo::testing;

class TestInstanceFolder : public QObject, private InstanceFolders
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { makeFolders(); }
    void killedHolderBlocksNothing();
    void theFolderIsOursAndPrivate_data();
    void theFolderIsOursAndPrivate();
    void aRunningCopyKeepsItsFolder_data();
    void aRunningCopyKeepsItsFolder();
    void withoutALockTheCopyRunsAndSaysSo_data();
    void withoutALockTheCopyRunsAndSaysSo();

private:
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
};

void TestInstanceFolder::initTestCase()
{
    // The platform the test runs on is not the one the copies it makes would use.
    qunsetenv("QT_QPA_PLATFORM");
}

void TestInstanceFolder::killedHolderBlocksNothing()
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

QString TestInstanceFolder::standIn(const QString &setting)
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

void TestInstanceFolder::theFolderIsOursAndPrivate_data()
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

void TestInstanceFolder::theFolderIsOursAndPrivate()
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

void TestInstanceFolder::aRunningCopyKeepsItsFolder_data()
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

void TestInstanceFolder::aRunningCopyKeepsItsFolder()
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

void TestInstanceFolder::withoutALockTheCopyRunsAndSaysSo_data()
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

void TestInstanceFolder::withoutALockTheCopyRunsAndSaysSo()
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

QTEST_GUILESS_MAIN(TestInstanceFolder)
#include "tst_instancefolder.moc"
