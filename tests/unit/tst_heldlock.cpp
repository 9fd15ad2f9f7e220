// SPDX-License-Identifier: MIT
// What the store does while another copy holds the settings lock: values kept as due and saved by
// a retry, set aside in a journal at the end, and put in in the order they were set.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"
#include "tests/stoppedholder.h"
#include "tests/unit/settingsfiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace tintavo;
using platform::SettingsStore;
using testing::journalsBeside;
using testing::readFile;
using testing::SettingsMessages;
using testing::StoppedHolder;
using testing::writeFile;

namespace {

QList<SettingsStore::Change> colourAndCells(int cells)
{
    QList<SettingsStore::Change> changes {{keys::color, QStringLiteral("7")}};
    for (int i = 0; i < cells; ++i)
        changes.append({cellKey(i), QString::number(100 + i)});
    return changes;
}

// How many of the changes the settings file holds, read as a start reads it.
int onDisk(const QString &path, const QList<SettingsStore::Change> &changes)
{
    const SettingsStore reading(path);
    return int(std::count_if(changes.begin(), changes.end(),
        [&](const SettingsStore::Change &change) { return reading.value(change.key) == change.value; }));
}

} // namespace

class TestHeldLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void heldLockHoldsNothingUp_data();
    void heldLockHoldsNothingUp();
    void theEndSetsAsideWhatTheLockKeepsOut();
    void setAsideAndOwnValuesGoInAsSet_data();
    void setAsideAndOwnValuesGoInAsSet();
    void aDueValueYieldsToALaterOne_data();
    void aDueValueYieldsToALaterOne();
    void aClockSetBackLosesNoWrite();
    void aRetryKeepsTheFileLoadable();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestHeldLock::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QDir(m_dir.filePath(QStringLiteral("Tintavo"))).removeRecursively();
}

void TestHeldLock::heldLockHoldsNothingUp_data()
{
    QTest::addColumn<int>("cells");
    // clang-format off
    QTest::newRow("the colour") << 0;
    QTest::newRow("the colour and the sixteen cells of a colour dialog") << 16;
    // clang-format on
}

void TestHeldLock::heldLockHoldsNothingUp()
{
    QFETCH(int, cells);
    const QList<SettingsStore::Change> changes = colourAndCells(cells);
    writeFile(m_path, "[Color]\nc=5\n");
    SettingsStore store(m_path);
    StoppedHolder holder(m_path + QStringLiteral(".lock"));
    SettingsMessages messages;
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(store.write(changes), SettingsStore::WriteResult::Due);
    // A frame's worth and some room for a loaded machine; it used to be 3 s for each value.
    QVERIFY2(waited.elapsed() < 250, qPrintable(QStringLiteral("%1 ms").arg(waited.elapsed())));
    QCOMPARE(store.value(keys::color), std::optional(QStringLiteral("7")));
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=5\n"));
    QCOMPARE(onDisk(m_path, changes), 0);

    // A lock held for long is said, once, however many retries find it held.
    QTRY_COMPARE_WITH_TIMEOUT(messages.said().size(), 1, 5000);
    QVERIFY2(messages.said().front().startsWith(m_path + QStringLiteral(".lock is locked by another program")),
        qPrintable(messages.said().front()));
    QTest::qWait(1500);
    QCOMPARE(onDisk(m_path, changes), 0);

    // The lock's holder goes on: the retry saves everything due, without another write.
    holder.resume();
    QTRY_COMPARE_WITH_TIMEOUT(onDisk(m_path, changes), int(changes.size()), 5000);
    QVERIFY(!store.hasDue());
    QCOMPARE(messages.said().size(), 1);
}

void TestHeldLock::theEndSetsAsideWhatTheLockKeepsOut()
{
    const QList<SettingsStore::Change> changes = colourAndCells(16);
    writeFile(m_path, "[Color]\nc=5\n");
    StoppedHolder holder(m_path + QStringLiteral(".lock"));
    QElapsedTimer ending;
    {
        SettingsStore store(m_path);
        QCOMPARE(store.write(changes), SettingsStore::WriteResult::Due);
        ending.start();
    }
    QVERIFY2(ending.elapsed() < 1500, qPrintable(QStringLiteral("%1 ms").arg(ending.elapsed())));
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=5\n"));
    const QStringList journals = journalsBeside(m_path);
    QCOMPARE(journals.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Tintavo\\.conf\\.due-%1-[0-9a-f]{1,8}$").arg(::getpid()))
                 .match(journals.front())
                 .hasMatch(),
        qPrintable(journals.front()));

    // A start while the lock is still held reads the journal over the file and leaves both.
    QCOMPARE(onDisk(m_path, changes), int(changes.size()));
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=5\n"));
    QCOMPARE(journalsBeside(m_path), journals);

    // The first start with the lock free folds the journal in.
    holder.resume();
    QCOMPARE(SettingsStore(m_path).value(keys::color), std::optional(QStringLiteral("7")));
    QCOMPARE(journalsBeside(m_path), QStringList());
    QVERIFY(readFile(m_path).startsWith("[Color]\nc=7\n00=100\n01=101\n"));
}

void TestHeldLock::setAsideAndOwnValuesGoInAsSet_data()
{
    QTest::addColumn<QString>("order"); // "s" our value set, "o" the other copy's set, "a" set aside
    QTest::addColumn<int>("fileTimeShift"); // seconds the journal's file time is moved, to mislead
    QTest::addColumn<QString>("colour");
    // clang-format off
    QTest::newRow("a value set after another copy set its own aside") << "oas" << 3600 << "1";
    QTest::newRow("another copy's value set and set aside after ours") << "soa" << -3600 << "2";
    QTest::newRow("another copy's value set before ours, set aside after it") << "osa" << 3600 << "1";
    QTest::newRow("a journal without times, dated before our value") << "-s" << -3600 << "1";
    QTest::newRow("a journal without times, dated after our value") << "s-" << 3600 << "2";
    // clang-format on
}

void TestHeldLock::setAsideAndOwnValuesGoInAsSet()
{
    // The order the values were set in counts, not the journal's file time: a clock set back or a
    // file system with times in whole seconds (two on FAT) says nothing of it. Only a journal
    // written without times for its values ("-", as earlier versions wrote them) goes by its file.
    QFETCH(QString, order);
    QFETCH(int, fileTimeShift);
    QFETCH(QString, colour);
    writeFile(m_path, "[Color]\nc=5\n");
    StoppedHolder holder(m_path + QStringLiteral(".lock"));
    SettingsStore ours(m_path);
    std::optional<SettingsStore> other;
    for (const QChar step : std::as_const(order)) {
        if (step == u's') {
            QCOMPARE(ours.write(keys::color, QStringLiteral("1")), SettingsStore::WriteResult::Due);
        } else if (step == u'o') {
            other.emplace(m_path);
            QCOMPARE(other->write({{keys::color, QStringLiteral("2")}, {keys::notation, QStringLiteral("3")}}),
                SettingsStore::WriteResult::Due);
        } else if (step == u'a') {
            other.reset();
        } else {
            writeFile(
                m_path + QStringLiteral(".due-%1-ab12").arg(::getpid()), "[Color]\nc=2\n[Exec]\nCtype=3\n; end\n");
        }
    }
    const QStringList journals = journalsBeside(m_path);
    QCOMPARE(journals.size(), 1);
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + fileTimeShift, 0}};
    const QByteArray journal = QFile::encodeName(QFileInfo(m_path).absolutePath() + u'/' + journals.front());
    QCOMPARE(::utimensat(AT_FDCWD, journal.constData(), times, 0), 0);

    // The copy that held the lock goes on; our retry takes the journal in with our value.
    holder.resume();
    QTRY_VERIFY_WITH_TIMEOUT(!ours.hasDue(), 5000);
    QCOMPARE(journalsBeside(m_path), QStringList());
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=") + colour.toLatin1() + "\n\n[Exec]\nCtype=3\n");
}

void TestHeldLock::aDueValueYieldsToALaterOne_data()
{
    QTest::addColumn<QString>("other"); // how the other copy's value reaches the file
    QTest::addColumn<bool>("otherFirst"); // the other copy's value set before ours
    // clang-format off
    QTest::newRow("a write saved once the lock is free") << "direct" << false;
    QTest::newRow("a later value of a running copy, saved first") << "running" << false;
    QTest::newRow("an earlier value of a running copy, saved first") << "running" << true;
    QTest::newRow("a later value set aside, folded in first by a start") << "set aside" << false;
    QTest::newRow("an earlier value set aside, folded in first by a start") << "set aside" << true;
    // clang-format on
}

void TestHeldLock::aDueValueYieldsToALaterOne()
{
    // Whichever copy gets to the file first, the value set last is the one kept, and what each
    // store reads back is what the file holds.
    QFETCH(QString, other);
    QFETCH(bool, otherFirst);
    writeFile(m_path, "[Color]\nc=5\n");
    std::optional<StoppedHolder> holder(std::in_place, m_path + QStringLiteral(".lock"));
    SettingsStore ours(m_path);
    std::optional<SettingsStore> theirs;
    const auto setTheirs = [&] {
        theirs.emplace(m_path);
        QCOMPARE(theirs->write(keys::color, QStringLiteral("2")), SettingsStore::WriteResult::Due);
    };
    if (other != u"direct" && otherFirst)
        setTheirs();
    QCOMPARE(ours.write(keys::color, QStringLiteral("1")), SettingsStore::WriteResult::Due);
    if (other != u"direct" && !otherFirst)
        setTheirs();
    if (other == u"set aside")
        theirs.reset();

    holder->resume();
    if (other == u"direct") {
        theirs.emplace(m_path);
        QCOMPARE(theirs->write(keys::color, QStringLiteral("2")), SettingsStore::WriteResult::Saved);
    } else if (other == u"running") {
        theirs->finish(SettingsStore::kFinishWait);
        QVERIFY(!theirs->hasDue());
    } else {
        QCOMPARE(SettingsStore(m_path).value(keys::color), std::optional(QStringLiteral("2")));
        QCOMPARE(journalsBeside(m_path), QStringList());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!ours.hasDue(), 5000);
    const QString kept = otherFirst ? QStringLiteral("1") : QStringLiteral("2");
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=") + kept.toLatin1() + '\n');
    QCOMPARE(ours.value(keys::color), std::optional(kept));
}

void TestHeldLock::aClockSetBackLosesNoWrite()
{
    // The lock file keeps when the file's value was set, an hour ahead of the clock now (the clock
    // was set back since). A value set now, with no other writer about, still goes in.
    writeFile(m_path, "[Color]\nc=5\n");
    const qint64 anHourAhead = (qint64(std::time(nullptr)) + 3600) * 1000000000;
    writeFile(m_path + QStringLiteral(".lock"), QByteArray::number(anHourAhead) + "\tColor\tc=5\n");
    SettingsStore store(m_path);
    QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Saved);
    QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=7\n"));
    QCOMPARE(store.value(keys::color), std::optional(QStringLiteral("7")));
}

void TestHeldLock::aRetryKeepsTheFileLoadable()
{
    // A retry refuses a value that would make the file too large, as a write does, and the store
    // stops reading it back as if it were saved.
    const QByteArray head("[Exec]\nCtype=3\n; ");
    const QByteArray bytes = head + QByteArray(1048576 - head.size() - 1, 'x') + '\n';
    writeFile(m_path, bytes);
    SettingsMessages messages;
    SettingsStore store(m_path);
    std::optional<StoppedHolder> holder(std::in_place, m_path + QStringLiteral(".lock"));
    QCOMPARE(store.write({{keys::onTop, QStringLiteral("1")}, {keys::notation, QStringLiteral("2")}}),
        SettingsStore::WriteResult::Due);
    QCOMPARE(store.value(keys::onTop), std::optional(QStringLiteral("1")));
    holder->resume();
    QTRY_VERIFY_WITH_TIMEOUT(!store.hasDue(), 5000);
    QCOMPARE(store.value(keys::onTop), std::nullopt);
    QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("2")));
    QCOMPARE(SettingsStore(m_path).value(keys::notation), std::optional(QStringLiteral("2")));
    QCOMPARE(messages.said().size(), 1);
    QVERIFY2(messages.said().front().startsWith(m_path + QStringLiteral(" would grow past 1048576 bytes")),
        qPrintable(messages.said().front()));
}

QTEST_GUILESS_MAIN(TestHeldLock)
#include "tst_heldlock.moc"
