// SPDX-License-Identifier: MIT
// The settings file on disk and how every stored key is read.
#include "core/settingkeys.h"
#include "platform/settingsstore.h"
#include "tests/unit/settingsfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tintavo;
using platform::SettingsStore;
using testing::readFile;
using testing::SettingsMessages;
using testing::writeFile;

namespace {

// A key the program does not store, for lines of the file that are not ours.
SettingKey foreignKey(const char *section, const char *key)
{
    return SettingKey {section, key, SettingKey::Form::Text, 0, 0, SettingKey::Bad::Absent, std::nullopt};
}

const SettingKey &keyNamed(const QString &name)
{
    for (const SettingKey &key : allSettingKeys()) {
        if (QLatin1String(key.key) == name)
            return key;
    }
    qFatal("no such key");
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void readings_data();
    void readings();
    void cellKeysHaveTwoDigits();
    void emptyStoreReadsNothing();
    void writeAndReadBack();
    void writeKeepsEverythingElse();
    void firstOfDuplicateKeysCounts();
    void byteOrderMarkReadsAsNothing();
    void unusableFileNeverStopsOrLoses_data();
    void unusableFileNeverStopsOrLoses();
    void failedWriteSaysOnce_data();
    void failedWriteSaysOnce();
    void ownWritesStayLoadable();
    void strangersBesideTheFile_data();
    void strangersBesideTheFile();
    void writeSurvivesImmediateEnd();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettings::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QDir(m_dir.filePath(QStringLiteral("Tintavo"))).removeRecursively();
    QDir(m_dir.filePath(QStringLiteral("dotfiles"))).removeRecursively();
}

void TestSettings::readings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // invalid: the key is missing
    QTest::addColumn<QVariant>("reading"); // invalid: nothing stored
    const QVariant missing;
    // clang-format off
    QTest::newRow("c missing is black") << "c" << missing << QVariant(0.0);
    QTest::newRow("c white") << "c" << QVariant("16777215") << QVariant(16777215.0);
    QTest::newRow("c 123456 hex") << "c" << QVariant("1193046") << QVariant(1193046.0);
    QTest::newRow("c above white is black") << "c" << QVariant("16777216") << QVariant(0.0);
    QTest::newRow("c negative is black") << "c" << QVariant("-1") << QVariant(0.0);
    QTest::newRow("c huge is black") << "c" << QVariant("99999999999999999999") << QVariant(0.0);
    QTest::newRow("c text is black") << "c" << QVariant("blue") << QVariant(0.0);
    QTest::newRow("c fraction rounds half to even") << "c" << QVariant("12.5") << QVariant(12.0);
    QTest::newRow("c exponent") << "c" << QVariant("1e3") << QVariant(1000.0);
    QTest::newRow("cell missing is white") << "07" << missing << QVariant(16777215.0);
    QTest::newRow("cell stored") << "12" << QVariant("255") << QVariant(255.0);
    QTest::newRow("cell out of range is white") << "12" << QVariant("-5") << QVariant(16777215.0);
    QTest::newRow("cell text is white") << "00" << QVariant("red") << QVariant(16777215.0);
    QTest::newRow("Ctype missing") << "Ctype" << missing << QVariant(0.0);
    QTest::newRow("Ctype 7") << "Ctype" << QVariant("7") << QVariant(7.0);
    QTest::newRow("Ctype 8 is 0") << "Ctype" << QVariant("8") << QVariant(0.0);
    QTest::newRow("Ctype -1 is 0") << "Ctype" << QVariant("-1") << QVariant(0.0);
    QTest::newRow("Ctype 3.5 rounds to 4") << "Ctype" << QVariant("3.5") << QVariant(4.0);
    QTest::newRow("Ctype text is 0") << "Ctype" << QVariant("html") << QVariant(0.0);
    QTest::newRow("TOPMOST missing is nothing") << "TOPMOST" << missing << missing;
    QTest::newRow("TOPMOST empty is nothing") << "TOPMOST" << QVariant("") << missing;
    QTest::newRow("TOPMOST 1") << "TOPMOST" << QVariant("1") << QVariant(1.0);
    QTest::newRow("TOPMOST 0") << "TOPMOST" << QVariant("0") << QVariant(0.0);
    QTest::newRow("TOPMOST 2 is nothing") << "TOPMOST" << QVariant("2") << missing;
    QTest::newRow("TOPMOST text is nothing") << "TOPMOST" << QVariant("yes") << missing;
    QTest::newRow("nTop missing is 0") << "nTop" << missing << QVariant(0.0);
    QTest::newRow("nTop negative stays for the clamp") << "nTop" << QVariant("-45") << QVariant(-45.0);
    QTest::newRow("nTop text is 0") << "nTop" << QVariant("top") << QVariant(0.0);
    QTest::newRow("nTop far away is pulled in") << "nTop" << QVariant("1e30") << QVariant(1.0e9);
    QTest::newRow("nLeft missing takes the reader's default") << "nLeft" << missing << QVariant(17000.0);
    QTest::newRow("nLeft text takes the reader's default") << "nLeft" << QVariant("x") << QVariant(17000.0);
    QTest::newRow("nLeft fraction") << "nLeft" << QVariant("-300.5") << QVariant(-300.5);
    // clang-format on
}

void TestSettings::readings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, reading);
    const std::optional<QString> text = stored.isValid() ? std::optional(stored.toString()) : std::nullopt;
    const std::optional<double> fallback = key == u"nLeft" ? std::optional(17000.0) : std::nullopt;
    const std::optional<double> value = readSetting(keyNamed(key), text, fallback);
    QCOMPARE(value.has_value(), reading.isValid());
    if (value)
        QCOMPARE(*value, reading.toDouble());
}

void TestSettings::cellKeysHaveTwoDigits()
{
    QCOMPARE(QLatin1String(cellKey(7).key), QLatin1String("07"));
    QCOMPARE(QLatin1String(cellKey(12).key), QLatin1String("12"));
    QCOMPARE(QLatin1String(cellKey(0).section), QLatin1String("Color"));
    QCOMPARE(allSettingKeys().size(), size_t(22));
}

void TestSettings::emptyStoreReadsNothing()
{
    SettingsStore store(m_path);
    for (const SettingKey &key : allSettingKeys())
        QVERIFY(!store.value(key).has_value());
}

void TestSettings::writeAndReadBack()
{
    {
        SettingsStore store(m_path);
        QCOMPARE(store.write(keys::color, QStringLiteral("1193046")), SettingsStore::WriteResult::Saved);
        QCOMPARE(store.write(keys::notation, QStringLiteral("0")), SettingsStore::WriteResult::Saved);
        QCOMPARE(store.write(cellKey(0), QStringLiteral("16777215")), SettingsStore::WriteResult::Saved);
        QCOMPARE(
            store.write(keys::programFolder, QStringLiteral("/opt/トゥ tintavo")), SettingsStore::WriteResult::Saved);
    }
    QCOMPARE(readFile(m_path),
        QByteArray("[Color]\nc=1193046\n00=16777215\n\n[Exec]\nCtype=0\n\n[Path]\n"
                   "App=/opt/\xe3\x83\x88\xe3\x82\xa5 tintavo\n"));
    SettingsStore again(m_path);
    QCOMPARE(again.value(keys::color), std::optional(QStringLiteral("1193046")));
    QCOMPARE(again.value(keys::programFolder), std::optional(QStringLiteral("/opt/トゥ tintavo")));
    QVERIFY(!again.value(foreignKey("Exec", "c")).has_value());
    // No temporary file is left beside the settings, only the lock writers take turns on.
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        (QStringList {"Tintavo.conf", "Tintavo.conf.lock"}));
}

void TestSettings::writeKeepsEverythingElse()
{
    const QByteArray garbage(
        "\xff\xfe junk without equals\n; a comment\n[Color]\r\n07=255\r\nweird key = x=y\n[Other]\nc=9\n");
    writeFile(m_path, garbage);
    SettingsStore store(m_path);
    QCOMPARE(store.value(cellKey(7)), std::optional(QStringLiteral("255")));
    QCOMPARE(store.value(foreignKey("Color", "weird key")), std::optional(QStringLiteral("x=y")));
    QCOMPARE(store.write(keys::color, QStringLiteral("5")), SettingsStore::WriteResult::Saved);
    QCOMPARE(store.write(cellKey(7), QStringLiteral("0")), SettingsStore::WriteResult::Saved);
    QCOMPARE(readFile(m_path),
        QByteArray("\xff\xfe junk without equals\n; a comment\n[Color]\n07=0\nweird key = x=y\n"
                   "c=5\n[Other]\nc=9\n"));
}

void TestSettings::firstOfDuplicateKeysCounts()
{
    writeFile(m_path, "[Exec]\nCtype=2\nCtype=3\n[Exec]\nCtype=4\n");
    SettingsStore store(m_path);
    QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("2")));
    QCOMPARE(store.write(keys::notation, QStringLiteral("1")), SettingsStore::WriteResult::Saved);
    QCOMPARE(readFile(m_path), QByteArray("[Exec]\nCtype=1\nCtype=3\n[Exec]\nCtype=4\n"));
}

void TestSettings::byteOrderMarkReadsAsNothing()
{
    writeFile(m_path, "\xEF\xBB\xBF[Exec]\nCtype=3\nnTop=-45\nTOPMOST=1\n[Color]\nc=5\n");
    SettingsStore store(m_path);
    QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("3")));
    QCOMPARE(store.value(keys::windowTop), std::optional(QStringLiteral("-45")));
    QCOMPARE(store.value(keys::onTop), std::optional(QStringLiteral("1")));
    QCOMPARE(store.write(keys::notation, QStringLiteral("2")), SettingsStore::WriteResult::Saved);
    QCOMPARE(readFile(m_path), QByteArray("[Exec]\nCtype=2\nnTop=-45\nTOPMOST=1\n[Color]\nc=5\n"));
}

void TestSettings::unusableFileNeverStopsOrLoses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what standard error says once, after the path
    // clang-format off
    QTest::newRow("a directory where the file should be") << "directory" << "is not a regular file";
    QTest::newRow("a pipe where the file should be") << "pipe" << "is not a regular file";
    QTest::newRow("a file far too large to be ours") << "huge" << "is larger than 1048576 bytes";
    QTest::newRow("a loop of links") << "loop" << "cannot be read \\(Too many levels of symbolic links\\)";
    if (::geteuid() != 0)
        QTest::newRow("a file that cannot be read") << "unreadable" << "cannot be read \\(Permission denied\\)";
    // clang-format on
}

void TestSettings::unusableFileNeverStopsOrLoses()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QByteArray before;
    const QString loopBack = m_path + QStringLiteral(".other");
    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(m_path));
    } else if (kind == u"pipe") {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
    } else if (kind == u"huge") {
        before = QByteArray(2 << 20, 'x');
        before.prepend("[Color]\nc=5\n");
        writeFile(m_path, before);
    } else if (kind == u"loop") {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QVERIFY(::symlink(QFile::encodeName(loopBack).constData(), QFile::encodeName(m_path).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(m_path).constData(), QFile::encodeName(loopBack).constData()) == 0);
    } else {
        before = "[Color]\nc=5\n";
        writeFile(m_path, before);
        QFile::setPermissions(m_path, QFileDevice::WriteOwner);
    }
    SettingsMessages messages;
    {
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
        QVERIFY(::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    } else if (kind == u"loop") {
        QVERIFY(QFileInfo(m_path).isSymLink() && QFileInfo(loopBack).isSymLink());
    } else {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(m_path), before);
    }
    QCOMPARE(messages.said().size(), 1);
    QVERIFY2(messages.said().front().contains(QRegularExpression(QRegularExpression::escape(m_path) + u' ' + said)),
        qPrintable(messages.said().front()));
}

void TestSettings::failedWriteSaysOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // what standard error says once, after the path
    // clang-format off
    QTest::newRow("a symbolic link where the lock should be") << "lock link" << ": the lock %1.lock is a symbolic link, which is not followed";
    QTest::newRow("a folder that cannot be made") << "no folder" << ": cannot make the folder";
    if (::geteuid() != 0)
        QTest::newRow("a folder that cannot be written") << "read-only folder" << ": Permission denied";
    // clang-format on
}

void TestSettings::failedWriteSaysOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (kind == u"no folder") {
        // Not even root makes a folder there.
        m_path = QStringLiteral("/proc/tintavo-settings/Tintavo.conf");
    } else {
        writeFile(m_path, "[Color]\nc=5\n");
    }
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
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (kind != u"no folder")
        QCOMPARE(readFile(m_path), QByteArray("[Color]\nc=5\n"));
    QCOMPARE(messages.said().size(), 1);
    QVERIFY2(messages.said().front().startsWith(QStringLiteral("cannot save settings to ") + m_path + said.arg(m_path)),
        qPrintable(messages.said().front()));
}

void TestSettings::ownWritesStayLoadable()
{
    // As large as a settings file may be, most of it a comment from somewhere else.
    const QByteArray head("[Exec]\nCtype=3\n; ");
    const QByteArray bytes = head + QByteArray(1048576 - head.size() - 1, 'x') + '\n';
    writeFile(m_path, bytes);
    SettingsMessages messages;
    {
        SettingsStore store(m_path);
        QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("3")));
        // What a start and a regular close write; a value that does not grow the file still fits.
        store.write(keys::programFolder, QStringLiteral("/opt/tintavo"));
        QCOMPARE(store.write(keys::notation, QStringLiteral("3")), SettingsStore::WriteResult::Saved);
        store.write(keys::onTop, QStringLiteral("1"));
        store.write(keys::color, QStringLiteral("1193046"));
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
    QString file = m_path;
    if (throughLink) {
        file = m_dir.filePath(QStringLiteral("dotfiles/tintavo.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QCOMPARE(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(m_path).constData()), 0);
    }
    writeFile(file, "[Color]\nc=5\n");
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    QCOMPARE(::waitpid(ended, nullptr, 0), ended);
    const QString stranger = QFileInfo(file).absolutePath() + u'/' + name.arg(QFileInfo(file).fileName()).arg(ended);
    if (folder)
        QVERIFY(QDir().mkpath(stranger));
    else
        writeFile(stranger, "[Color]\nc=");
    SettingsStore store(m_path);
    QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Saved);
    QCOMPARE(SettingsStore(m_path).value(keys::color), std::optional(QStringLiteral("7")));
    QCOMPARE(QFileInfo::exists(stranger), kept);
}

void TestSettings::writeSurvivesImmediateEnd()
{
    // A child writes and ends at once, with no chance to flush anything of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        SettingsStore store(m_path);
        const bool ok = store.write(cellKey(3), QStringLiteral("65280")) == SettingsStore::WriteResult::Saved;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(SettingsStore(m_path).value(cellKey(3)), std::optional(QStringLiteral("65280")));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
