// SPDX-License-Identifier: MIT
// A copy killed at any moment of a run of writes leaves a complete settings file in which each
// key holds its old or its new value. TINTAVO_SOAK_KILLS raises the number of kills.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tintavo;
using platform::SettingsStore;

class TestKilledWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileStaysWhole();
};

void TestKilledWrites::fileStaysWhole()
{
    const int kills = qEnvironmentVariableIntValue("TINTAVO_SOAK_KILLS") > 0
        ? qEnvironmentVariableIntValue("TINTAVO_SOAK_KILLS")
        : 40;
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    const auto keys = allSettingKeys();
    {
        SettingsStore store(path);
        for (const SettingKey &key : keys)
            QCOMPARE(store.write(key, QStringLiteral("100")), SettingsStore::WriteResult::Saved);
    }
    QRandomGenerator rng(20261222);
    int killedMidRun = 0;
    int sideFilesLeft = 0;
    for (int round = 0; round < kills; ++round) {
        // Each round the child moves every key from `old` to `old + 1`, one write each, the way the
        // colour dialog's sixteen writes, a notation change and a close follow one another.
        const int old = 100 + round;
        const pid_t child = ::fork();
        if (child == 0) {
            SettingsStore store(path);
            for (const SettingKey &key : keys)
                store.write(key, QString::number(old + 1));
            // Finished runs are finished; only ones killed mid-run say anything.
            ::pause();
            ::_exit(0);
        }
        QTest::qSleep(int(rng.bounded(8)));
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QDir folder(QFileInfo(path).absolutePath());
        sideFilesLeft += !folder.entryList({QStringLiteral("Tintavo.conf.new-*")}, QDir::Files).isEmpty();

        // The next start sweeps away a side file the killed copy left.
        SettingsStore after(path);
        int moved = 0;
        for (const SettingKey &key : keys) {
            const std::optional<QString> value = after.value(key);
            QVERIFY2(value.has_value(), qPrintable(QStringLiteral("round %1 lost %2").arg(round).arg(key.key)));
            const int v = value->toInt();
            QVERIFY2(v == old || v == old + 1,
                qPrintable(QStringLiteral("round %1: %2=%3").arg(round).arg(key.key, *value)));
            moved += v == old + 1;
        }
        if (moved > 0 && moved < int(keys.size()))
            ++killedMidRun;
        // Bring every key to the new value before the next round.
        for (const SettingKey &key : keys)
            QCOMPARE(after.write(key, QString::number(old + 1)), SettingsStore::WriteResult::Saved);
    }
    const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    // No half-written temporary file is left behind either, only the lock writers take turns on.
    QCOMPARE(left, (QStringList {QStringLiteral("Tintavo.conf"), QStringLiteral("Tintavo.conf.lock")}));
    qInfo("%d kills, %d in the middle of a run of writes, %d leaving a side file; the file was whole every time", kills,
        killedMidRun, sideFilesLeft);
    QVERIFY(killedMidRun > 0);
}

QTEST_GUILESS_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
