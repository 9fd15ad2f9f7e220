// SPDX-License-Identifier: MIT
// What reaches the disk, and when: a changed value is flushed with its file and then with the
// folder that names the file, so that a power cut right after write() returns cannot bring the
// old file back; a value already stored costs no flush at all. A power cut cannot be made real
// here, so fsync() is this binary's own, which notes each call and passes it on.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using tintavo::platform::SettingsStore;

namespace {

// One word for each flush: "file", or "folder" followed by what the settings file held then.
QStringList g_flushes;
QString g_watchedFile;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto passOn = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st
    { };
    if (::fstat(fd, &st) == 0) {
        g_flushes.append(S_ISDIR(st.st_mode)
                ? QStringLiteral("folder holding ") + QString::fromUtf8(readFile(g_watchedFile)).trimmed()
                : QStringLiteral("file"));
    }
    return passOn(fd);
}

class TestDurableWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void flushes_data();
    void flushes();
};

void TestDurableWrites::flushes_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file yet
    QTest::addColumn<bool>("withCells"); // the sixteen cells written with the colour, in one write
    QTest::addColumn<QStringList>("flushes");
    const QStringList fileThenFolder {QStringLiteral("file"), QStringLiteral("folder holding [Color]\nc=7")};
    QString cells;
    for (int i = 0; i < 16; ++i)
        cells += QStringLiteral("\n%1=0").arg(i, 2, 10, QLatin1Char('0'));
    const QStringList oneRewrite {QStringLiteral("file"), QStringLiteral("folder holding [Color]\nc=7") + cells};
    // clang-format off
    QTest::newRow("the first write makes the file") << QByteArray() << false << fileThenFolder;
    QTest::newRow("a changed value") << QByteArray("[Color]\nc=5\n") << false << fileThenFolder;
    QTest::newRow("the value already stored") << QByteArray("[Color]\nc=7\n") << false << QStringList();
    QTest::newRow("seventeen values written together: one rewrite") << QByteArray("[Color]\nc=5\n") << true << oneRewrite;
    // clang-format on
}

void TestDurableWrites::flushes()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, withCells);
    QFETCH(QStringList, flushes);
    QTemporaryDir home;
    g_watchedFile = home.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(g_watchedFile).absolutePath()));
        QFile file(g_watchedFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    SettingsStore store(g_watchedFile);
    g_flushes.clear();
    QList<SettingsStore::Change> changes {{tintavo::keys::color, QStringLiteral("7")}};
    for (int i = 0; withCells && i < 16; ++i)
        changes.append({tintavo::cellKey(i), QStringLiteral("0")});
    QCOMPARE(store.write(changes), SettingsStore::WriteResult::Saved);
    QCOMPARE(g_flushes, flushes);
}

QTEST_GUILESS_MAIN(TestDurableWrites)
#include "tst_durablewrites.moc"
