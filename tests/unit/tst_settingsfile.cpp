// SPDX-License-Identifier: MIT
// The settings file on disk when it cannot be used or written, with strangers' files beside it,
// and when a write is cut short: the program never stops over it and never loses what it had.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"
#include "tests/unit/settingsfiles.h"
#include "tst_settings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tintavo;
using platform::SettingsStore;
using testing::readFile;
using testing::SettingsMessages;
using testing::writeFile;

// Puts a real file, folder, pipe or link at m_path, lets a SettingsStore read and write there, and
// judges it by the WriteResult, by what is left on disk and by the messages collected. The _data
// functions supply rows that pick how the disk is prepared and what is expected. Preparation comes
// before the store is built, and where messages are counted the collector is created before the
// store too. The last test does its writing in a forked child and reads the result back in the
// parent.
void TestSettings::unusableFileNeverStopsOrLoses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what standard error says once, after the path
    // clang-format off
    QTest::newRow("a directory where the file should be") << "directory" << "is not a regular file";
    QTest::newRow("a pipe where the file should be") << "pipe" << "is not a regular file";
    QTest::newRow("a file far too large to be ours") << "huge" << "is larger than 1048576 bytes";
    // The text is used as a regular expression further down, so its brackets are escaped.
    QTest::newRow("a loop of links") << "loop" << "cannot be read \\(Too many levels of symbolic links\\)";
    // Root reads a file whatever its mode, so this row could not fail as expected there.
    if (::geteuid() != 0)
        QTest::newRow("a file that cannot be read") << "unreadable" << "cannot be read \\(Permission denied\\)";
    // clang-format on
}

void TestSettings::unusableFileNeverStopsOrLoses()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QByteArray before;
    // The second link of the loop: m_path points to it and it points back to m_path.
    const QString loopBack = m_path + QStringLiteral(".other");
    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(m_path));
    } else if (kind == u"pipe") {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // Opening a pipe for reading normally blocks until a writer comes, so a store that simply
        // opened this path would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    } else if (kind == u"huge") {
        // 2 << 20 is 2097152 bytes, twice the limit. The valid entry put in front shows that
        // nothing is taken from such a file, not even a value at its very start.
        before = QByteArray(2 << 20, 'x');
        before.prepend("[Color]\nc=5\n");
        writeFile(m_path, before);
    } else if (kind == u"loop") {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // A symbolic link can be made before its target exists, so the loop is closed by the
        // second call.
        QVERIFY(::symlink(QFile::encodeName(loopBack).constData(), QFile::encodeName(m_path).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(m_path).constData(), QFile::encodeName(loopBack).constData()) == 0);
    } else {
        before = "[Color]\nc=5\n";
        writeFile(m_path, before);
        // The file can be written but not read: a store that wrote without having read it would
        // lose c=5.
        QFile::setPermissions(m_path, QFileDevice::WriteOwner);
    }
    SettingsMessages messages;
    {
        // The store is destroyed at the end of this block, so the checks after it also cover
        // whatever its destruction does.
        SettingsStore store(m_path);
        QVERIFY(!store.value(keys::color).has_value());
        QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Refused);
        QCOMPARE(store.write(cellKey(0), QStringLiteral("7")), SettingsStore::WriteResult::Refused);
    }
    if (kind == u"directory") {
        QVERIFY(QFileInfo(m_path).isDir());
    } else if (kind == u"pipe") {
        struct stat st
        { };
        // lstat() looks at the path without opening it, which on a pipe could block.
        QVERIFY(::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    } else if (kind == u"loop") {
        QVERIFY(QFileInfo(m_path).isSymLink() && QFileInfo(loopBack).isSymLink());
    } else {
        // The owner needs the read permission back before the contents can be compared.
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(m_path), before);
    }
    QCOMPARE(messages.said().size(), 1);
    // The path is escaped, as its dots would match any character, while the expected text stays a
    // pattern.
    QVERIFY2(messages.said().front().contains(QRegularExpression(QRegularExpression::escape(m_path) + u' ' + said)),
        qPrintable(messages.said().front()));
}

void TestSettings::failedWriteSaysOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what standard error says once, after the path
    // clang-format off
    QTest::newRow("a symbolic link where the lock should be") << "lock link" << ": the lock %1.lock is a symbolic link, which is not followed";
    // Here the text is compared literally, and %1 is replaced by the settings path.
    QTest::newRow("a folder that cannot be made") << "no folder" << ": cannot make the folder";
    if (::geteuid() != 0)
        QTest::newRow("a folder that cannot be written") << "read-only folder" << ": Permission denied";
    // clang-format on
}

void TestSettings::failedWriteSaysOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    // Taken before m_path may be changed, so the permissions restored at the end are those of the
    // test's own folder, not of one under /proc.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (kind == u"no folder") {
        // Not even root makes a folder there.
        m_path = QStringLiteral("/proc/tintavo-settings/Tintavo.conf");
    } else {
        writeFile(m_path, "[Color]\nc=5\n");
    }
    // The read-only folder can still be listed and entered, so c=5 is read, but no new file can be
    // made in it.
    if (kind == u"lock link")
        QCOMPARE(::symlink("/dev/zero", QFile::encodeName(m_path + QStringLiteral(".lock")).constData()), 0);
    else if (kind == u"read-only folder")
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    SettingsMessages messages;
    {
        SettingsStore store(m_path);
        QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Refused);
        QCOMPARE(store.write(keys::notation, QStringLiteral("2")), SettingsStore::WriteResult::Refused);
        // The program goes on with what it read.
        QCOMPARE(store.value(keys::color), kind == u"no folder" ? std::nullopt : std::optional(QStringLiteral("5")));
    }
    // Files can be removed from a folder only while it is writable, so this must happen before the
    // temporary folder is cleared.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (kind != u"no folder")
        QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=5\n"));
    // Two writes were refused, yet one message is expected.
    QCOMPARE(messages.said().size(), 1);
    QVERIFY2(messages.said().front().startsWith(QStringLiteral("cannot save settings to ") + m_path + said.arg(m_path)),
        qPrintable(messages.said().front()));
}

void TestSettings::ownWritesStayLoadable()
{
    // As large as a settings file may be, most of it a comment from somewhere else.
    const QByteArray head("[Exec]\nCtype=3\n; ");
    // The head is 17 bytes, so 1048558 filler bytes and the newline make exactly 1048576: the
    // limit itself is still accepted, and one more byte would be too many.
    const QByteArray bytes = head + QByteArray(1048576 - head.size() - 1, 'x') + '\n';
    writeFile(m_path, bytes);
    SettingsMessages messages;
    {
        SettingsStore store(m_path);
        QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("3")));
        // What a start and a regular close write; a value that does not grow the file still fits.
        store.write(keys::programFolder, QStringLiteral("/opt/tintavo"));
        QCOMPARE(store.write(keys::notation, QStringLiteral("3")), SettingsStore::WriteResult::Saved);
        // These keys are not in the file yet, so adding them would take it past the limit. Their
        // results are not checked here; the single message below covers them.
        store.write(keys::onTop, QStringLiteral("1"));
        store.write(keys::color, QStringLiteral("1193046"));
        // One digit replaces another, so the size stays the same. It must be saved even after
        // other writes were turned down for size.
        QCOMPARE(store.write(keys::notation, QStringLiteral("2")), SettingsStore::WriteResult::Saved);
    }
    QCOMPARE(SettingsStore(m_path).value(keys::notation), std::optional(QStringLiteral("2")));
    QCOMPARE(messages.said().size(), 1);
    QVERIFY2(messages.said().front().startsWith(m_path + QStringLiteral(" would grow past 1048576 bytes")),
        qPrintable(messages.said().front()));
}

void TestSettings::strangersBesideTheFile_data()
{
    QTest::addColumn<QString>("name"); // %1 is the settings file's own name, %2 a process that has ended
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("throughLink"); // the settings file a link into a dotfiles folder
    QTest::addColumn<bool>("kept");
    // clang-format off
    QTest::newRow("a folder named like a side file") << "%1.new" << true << false << true;
    // Expected to go: digits, then lowercase hexadecimal, with nothing after. The rows around it
    // change one part of that form, or make it a folder, and are expected to stay.
    QTest::newRow("a side file of a writer that died") << "%1.new-4242-1f2e3d4c" << false << false << false;
    QTest::newRow("a folder named like a writer's side file") << "%1.new-1-a" << true << false << true;
    QTest::newRow("another program's backup") << "%1.bak" << false << false << true;
    QTest::newRow("the user's notes") << "%1.new-notes" << false << false << true;
    QTest::newRow("a side file's name with more after it") << "%1.new-4242-1f2e3d4c.txt" << false << false << true;
    QTest::newRow("a side file's name in capitals") << "%1.new-4242-1F2E3D4C" << false << false << true;
    QTest::newRow("a side file's name with a word for the number") << "%1.new-draft-1f2e" << false << false << true;
    QTest::newRow("the user's notes in a dotfiles folder") << "%1.new-notes" << false << true << true;
    QTest::newRow("a side file of a writer that died, in a dotfiles folder") << "%1.new-4242-1f2e3d4c" << false << true << false;
    QTest::newRow("the user's file named like a journal") << "%1.due-notes" << false << false << true;
    QTest::newRow("half a journal of a writer that died") << "%1.due-%2-ab12" << false << false << false;
    // clang-format on
}

void TestSettings::strangersBesideTheFile()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, throughLink);
    QFETCH(bool, kept);
    // Where the bytes really lie. Through a link this is the target, and the stranger is put
    // beside that, not beside the link.
    QString file = m_path;
    if (throughLink) {
        file = m_dir.filePath(QStringLiteral("dotfiles/tintavo.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QCOMPARE(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(m_path).constData()), 0);
    }
    writeFile(file, "[Color]\nc=5\n");
    // Yields a process number that was real and has ended. The child leaves with _exit() so that
    // it runs none of the test program's own cleanup.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    // Until it is waited for, an ended child still counts as an existing process.
    QCOMPARE(::waitpid(ended, nullptr, 0), ended);
    // For example, "%1.new-4242-1f2e3d4c" beside the linked file becomes
    // "tintavo.conf.new-4242-1f2e3d4c". A name without %2 is not altered by the second arg().
    const QString stranger = QFileInfo(file).absolutePath() + u'/' + name.arg(QFileInfo(file).fileName()).arg(ended);
    if (folder)
        QVERIFY(QDir().mkpath(stranger));
    else
        writeFile(stranger, "[Color]\nc=");
    SettingsStore store(m_path);
    QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Saved);
    QCOMPARE(SettingsStore(m_path).value(keys::color), std::optional(QStringLiteral("7")));
    // Checked after a write and a fresh read, so a removal by either store counts.
    QCOMPARE(QFileInfo::exists(stranger), kept);
}

void TestSettings::writeSurvivesImmediateEnd()
{
    // A child writes and ends at once, with no chance to flush anything of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        SettingsStore store(m_path);
        // The child reports through its exit code, as a failed check in it would not reach the
        // parent's results. _exit() also skips the store's destructor, so the value must be in the
        // file once write() returns.
        const bool ok = store.write(cellKey(3), QStringLiteral("65280")) == SettingsStore::WriteResult::Saved;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // WIFEXITED tells a normal end from one by a signal, for which the exit code means nothing.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(SettingsStore(m_path).value(cellKey(3)), std::optional(QStringLiteral("65280")));
}
