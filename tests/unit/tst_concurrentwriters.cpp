// SPDX-License-Identifier: MIT
// Copies of the program (or a copy and the benchmark) writing the settings file at the same time:
// none loses a key that another changed or that none of them changed, no write fails, and a copy
// starting meanwhile always finds the whole file; the same when they reach the file through
// different links. TINTAVO_SOAK_WRITES raises the number of writes.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using tintavo::SettingKey;
using tintavo::platform::SettingsStore;
namespace keys = tintavo::keys;

namespace {

struct UntouchedKey
{
    const SettingKey &key;
    const char *value;
};

// Keys neither writer changes; each must read back as it was, at every moment.
const UntouchedKey kUntouched[] = {
    {keys::windowLeft, "3000"},
    {keys::windowTop, "-450"},
    {keys::notation, "2"},
    {keys::onTop, "1"},
    {keys::color, "1193046"},
    {keys::programFolder, "/opt/tintavo"},
};

QByteArray startFile()
{
    QByteArray text = "; kept as it is\n[Exec]\nnLeft=3000\nnTop=-450\nCtype=2\nTOPMOST=1\n[Color]\nc=1193046\n";
    for (int cell = 0; cell < 16; ++cell)
        text += QByteArray(tintavo::cellKey(cell).key) + "=100\n";
    return text + "[Path]\nApp=/opt/tintavo\n";
}

// Writes `writes` values round the eight cells from `firstCell`, the last one of each cell being
// 1000 + its write's index; returns how many writes failed.
int writeCells(const QString &path, int firstCell, int writes)
{
    SettingsStore store(path);
    int failed = 0;
    for (int i = 0; i < writes; ++i) {
        failed += store.write(tintavo::cellKey(firstCell + i % 8), QString::number(1000 + i))
            == SettingsStore::WriteResult::Refused;
    }
    return failed;
}

// Writes `count` keys of its own, "[Soak] w<writer>k<n>=<n>", one write each; returns how many
// writes were refused. What finds the lock held waits for the next write or the store's end,
// which sets aside what the lock still keeps out.
int writeOwnKeys(const QString &path, int writer, int count)
{
    std::vector<QByteArray> names;
    for (int n = 0; n < count; ++n)
        names.push_back("w" + QByteArray::number(writer) + 'k' + QByteArray::number(n));
    SettingsStore store(path);
    int refused = 0;
    for (int n = 0; n < count; ++n) {
        const SettingKey key {
            "Soak", names[size_t(n)].constData(), SettingKey::Form::Text, 0, 0, SettingKey::Bad::Absent, std::nullopt};
        refused += store.write(key, QString::number(n)) == SettingsStore::WriteResult::Refused;
    }
    return refused;
}

} // namespace

class TestConcurrentWriters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twoWritersLoseNothing();
    void oneFileOneLock_data();
    void oneFileOneLock();
};

void TestConcurrentWriters::twoWritersLoseNothing()
{
    const int writes = qEnvironmentVariableIntValue("TINTAVO_SOAK_WRITES") > 0
        ? qEnvironmentVariableIntValue("TINTAVO_SOAK_WRITES")
        : 3000;
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("Tintavo"));
    const QString path = folder + QStringLiteral("/Tintavo.conf");
    QVERIFY(QDir().mkpath(folder));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(startFile());
    }

    // Both writers wait on `go` so that they start together; each reports its failures on `report`.
    int go[2];
    int report[2];
    QCOMPARE(::pipe(go), 0);
    QCOMPARE(::pipe(report), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        QVERIFY(writers[w] >= 0);
        if (writers[w] == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);
            const int failed = writeCells(path, 8 * w, writes);
            (void)!::write(report[1], &failed, sizeof failed);
            ::_exit(0);
        }
    }
    ::close(go[0]);
    ::close(report[1]);
    ::close(go[1]);

    // Meanwhile copies keep starting and reading the file.
    int polls = 0;
    int pollsMissingKeys = 0;
    int pollsEmptyFile = 0;
    int pollsReverted = 0;
    int lastSeen[16];
    std::fill(std::begin(lastSeen), std::end(lastSeen), 100);
    int running = 2;
    while (running > 0) {
        QFile raw(path);
        if (!raw.open(QIODevice::ReadOnly) || raw.size() == 0)
            ++pollsEmptyFile;
        raw.close();
        const SettingsStore starting(path);
        bool whole = true;
        for (const UntouchedKey &k : kUntouched)
            whole = whole && starting.value(k.key) == QString::fromLatin1(k.value);
        bool reverted = false;
        for (int cell = 0; cell < 16; ++cell) {
            const std::optional<QString> value = starting.value(tintavo::cellKey(cell));
            whole = whole && value.has_value();
            // Each writer's values only grow: a smaller one is a write the other writer undid.
            const int seen = value ? value->toInt() : 0;
            reverted = reverted || seen < lastSeen[cell];
            lastSeen[cell] = std::max(lastSeen[cell], seen);
        }
        pollsMissingKeys += !whole;
        pollsReverted += reverted;
        ++polls;
        for (pid_t &writer : writers) {
            int status = 0;
            if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                writer = 0;
                --running;
            }
        }
    }
    int failedWrites = 0;
    for (int w = 0; w < 2; ++w) {
        int failed = 0;
        QCOMPARE(::read(report[0], &failed, sizeof failed), ssize_t(sizeof failed));
        failedWrites += failed;
    }
    ::close(report[0]);

    const SettingsStore after(path);
    int untouchedLost = 0;
    for (const UntouchedKey &k : kUntouched)
        untouchedLost += after.value(k.key) != QString::fromLatin1(k.value);
    int cellsWrong = 0;
    for (int cell = 0; cell < 16; ++cell) {
        const int lastWrite = writes - 8 + cell % 8;
        cellsWrong += after.value(tintavo::cellKey(cell)) != QString::number(1000 + lastWrite);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const bool commentKept = file.readAll().startsWith("; kept as it is\n[Exec]\n");

    qInfo("%d writes each; %d failed; %d copies started meanwhile, %d of them found keys missing or changed, "
          "%d an empty file and %d a written value undone; at the end %d of %d untouched keys were lost and %d of "
          "16 cells not at their last value",
        writes, failedWrites, polls, pollsMissingKeys, pollsEmptyFile, pollsReverted, untouchedLost,
        int(std::size(kUntouched)), cellsWrong);
    QCOMPARE(failedWrites, 0);
    QCOMPARE(pollsMissingKeys, 0);
    QCOMPARE(pollsEmptyFile, 0);
    QCOMPARE(pollsReverted, 0);
    QCOMPARE(untouchedLost, 0);
    QCOMPARE(cellsWrong, 0);
    QVERIFY(commentKept);
    // Every writer's side file is gone with its rename.
    const QStringList left = QDir(folder).entryList(QDir::Files);
    QVERIFY2(left.filter(QStringLiteral(".new")).isEmpty(), qPrintable(left.join(u' ')));
}

void TestConcurrentWriters::oneFileOneLock_data()
{
    QTest::addColumn<QStringList>("paths"); // the writers go through these in turn; %1 is the temporary folder
    // clang-format off
    QTest::newRow("eight writers, one path") << QStringList {"%1/real/Tintavo.conf"};
    QTest::newRow("eight writers, four through each of two links") << QStringList {"%1/a/Tintavo.conf", "%1/b/Tintavo.conf"};
    // clang-format on
}

void TestConcurrentWriters::oneFileOneLock()
{
    QFETCH(QStringList, paths);
    constexpr int kWriters = 8;
    constexpr int kKeysEach = 200;
    QTemporaryDir home;
    for (const char *folder : {"real", "a", "b"})
        QVERIFY(QDir().mkpath(home.filePath(QString::fromLatin1(folder))));
    const QString real = home.filePath(QStringLiteral("real/Tintavo.conf"));
    // One link relative, one absolute, as a dotfiles manager and a hand-made link differ.
    QCOMPARE(::symlink("../real/Tintavo.conf",
                 QFile::encodeName(home.filePath(QStringLiteral("a/Tintavo.conf"))).constData()),
        0);
    QCOMPARE(::symlink(QFile::encodeName(real).constData(),
                 QFile::encodeName(home.filePath(QStringLiteral("b/Tintavo.conf"))).constData()),
        0);

    int go[2];
    int report[2];
    QCOMPARE(::pipe(go), 0);
    QCOMPARE(::pipe(report), 0);
    pid_t writers[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        const QString path = paths.at(w % paths.size()).arg(home.path());
        writers[w] = ::fork();
        QVERIFY(writers[w] >= 0);
        if (writers[w] == 0) {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);
            const int refused = writeOwnKeys(path, w, kKeysEach);
            (void)!::write(report[1], &refused, sizeof refused);
            ::_exit(0);
        }
    }
    ::close(go[0]);
    ::close(report[1]);
    ::close(go[1]);
    int refused = 0;
    for (pid_t writer : writers) {
        int status = 0;
        QCOMPARE(::waitpid(writer, &status, 0), writer);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        int one = 0;
        QCOMPARE(::read(report[0], &one, sizeof one), ssize_t(sizeof one));
        refused += one;
    }
    ::close(report[0]);

    // A writer that ran out of its wait for the lock at its end set its last values aside; the
    // next start takes them in.
    {
        const SettingsStore starting(real);
    }
    QFile file(real);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    int kept = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int n = 0; n < kKeysEach; ++n)
            kept += text.contains(
                "\nw" + QByteArray::number(w) + 'k' + QByteArray::number(n) + '=' + QByteArray::number(n) + '\n');
    }
    qInfo("%d of %d keys kept, %d writes refused", kept, kWriters * kKeysEach, refused);
    QCOMPARE(refused, 0);
    QCOMPARE(kept, kWriters * kKeysEach);
    // Nothing but the file and its one lock, beside the file; nothing but the links beside them.
    QCOMPARE(QDir(home.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
        (QStringList {"Tintavo.conf", "Tintavo.conf.lock"}));
    for (const char *folder : {"a", "b"}) {
        QCOMPARE(QDir(home.filePath(QString::fromLatin1(folder))).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList {"Tintavo.conf"});
    }
}

QTEST_GUILESS_MAIN(TestConcurrentWriters)
#include "tst_concurrentwriters.moc"
