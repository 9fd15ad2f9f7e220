// SPDX-License-Identifier: MIT
// Where the settings file lives: the path found in the environment or the user database, and the
// file really written at the end of symbolic links.
#include "core/settingkeys.h"
#include "platform/settingslocation.h"
#include "platform/settingsstore.h"
#include "tests/unit/settingsfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sched.h>
#include <unistd.h>

using namespace tintavo;
using platform::defaultSettingsPath;
using platform::SettingsStore;
using testing::readFile;
using testing::writeFile;

namespace {

// Run as "tst_settingslocation --print-settings-path", the binary prints the settings path it finds in its
// environment and, where it finds none, whether a write is refused.
constexpr char kPrintPathArgument[] = "--print-settings-path";

int printSettingsPath()
{
    const QString path = defaultSettingsPath(QStringLiteral("Tintavo"));
    std::printf("%s\n", qPrintable(path));
    if (path.isEmpty())
        std::printf("%s\n",
            SettingsStore(path).write(keys::color, QStringLiteral("7")) == SettingsStore::WriteResult::Saved
                ? "written"
                : "refused");
    return 0;
}

// A user id that the user database does not know, for a start with no home folder at all.
uid_t userWithoutEntry()
{
    uid_t uid = 61000;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

QString homeInUserDatabase()
{
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_dir) : QString();
}

} // namespace

class TestSettingsLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void writesGoThroughALink_data();
    void writesGoThroughALink();
    void pathFromTheEnvironment_data();
    void pathFromTheEnvironment();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettingsLocation::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QDir(m_dir.filePath(QStringLiteral("Tintavo"))).removeRecursively();
    QDir(m_dir.filePath(QStringLiteral("dotfiles"))).removeRecursively();
}

void TestSettingsLocation::writesGoThroughALink_data()
{
    QTest::addColumn<QString>("pointsTo"); // %1 is the temporary folder
    QTest::addColumn<bool>("viaSecondLink");
    QTest::addColumn<QString>("target"); // "file", "nothing" or "no folder"
    // clang-format off
    QTest::newRow("absolute link into a dotfiles repository") << "%1/dotfiles/tintavo.conf" << false << "file";
    QTest::newRow("relative link") << "../dotfiles/tintavo.conf" << false << "file";
    QTest::newRow("link to a link") << "%1/dotfiles/tintavo.conf" << true << "file";
    QTest::newRow("dangling link: the first write makes the target") << "%1/dotfiles/tintavo.conf" << false << "nothing";
    QTest::newRow("dangling link into a missing folder") << "../dotfiles/tintavo.conf" << false << "no folder";
    // clang-format on
}

void TestSettingsLocation::writesGoThroughALink()
{
    QFETCH(QString, pointsTo);
    QFETCH(bool, viaSecondLink);
    QFETCH(QString, target);
    const QString repository = m_dir.filePath(QStringLiteral("dotfiles"));
    const QString targetPath = repository + QStringLiteral("/tintavo.conf");
    const QString secondLink = m_dir.filePath(QStringLiteral("Tintavo/second.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    if (target != u"no folder")
        QVERIFY(QDir().mkpath(repository));
    if (target == u"file")
        writeFile(targetPath, "[Color]\nc=5\n");
    QByteArray linkText = QFile::encodeName(pointsTo.contains(u'%') ? pointsTo.arg(m_dir.path()) : pointsTo);
    if (viaSecondLink) {
        QCOMPARE(::symlink(linkText.constData(), QFile::encodeName(secondLink).constData()), 0);
        linkText = QFile::encodeName(secondLink);
    }
    QCOMPARE(::symlink(linkText.constData(), QFile::encodeName(m_path).constData()), 0);

    SettingsStore store(m_path);
    QCOMPARE(store.value(keys::color), target == u"file" ? std::optional(QStringLiteral("5")) : std::nullopt);
    QCOMPARE(store.write(keys::color, QStringLiteral("7")), SettingsStore::WriteResult::Saved);
    QCOMPARE(store.write(keys::notation, QStringLiteral("1")), SettingsStore::WriteResult::Saved);

    QVERIFY(QFileInfo(m_path).isSymLink());
    QVERIFY(!viaSecondLink || QFileInfo(secondLink).isSymLink());
    QCOMPARE(readFile(targetPath), QByteArray("[Color]\nc=7\n\n[Exec]\nCtype=1\n"));
    QCOMPARE(SettingsStore(m_path).value(keys::color), std::optional(QStringLiteral("7")));
    // Nothing is left beside the target but the file itself and the lock every writer of it takes.
    QCOMPARE(QDir(repository).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList {"tintavo.conf", "tintavo.conf.lock"}));
}

void TestSettingsLocation::pathFromTheEnvironment_data()
{
    QTest::addColumn<QString>("xdgConfigHome"); // "-": unset
    QTest::addColumn<QString>("home"); // "-": unset
    QTest::addColumn<bool>("userWithoutHome");
    QTest::addColumn<QString>("path"); // %1 is the home in the user database; empty: none
    // clang-format off
    QTest::newRow("XDG_CONFIG_HOME first") << "/x/config" << "/h" << false << "/x/config/Tintavo/Tintavo.conf";
    QTest::newRow("HOME without XDG_CONFIG_HOME") << "-" << "/h" << false << "/h/.config/Tintavo/Tintavo.conf";
    QTest::newRow("a relative XDG_CONFIG_HOME is ignored") << "config" << "/h" << false << "/h/.config/Tintavo/Tintavo.conf";
    QTest::newRow("neither: the home in the user database") << "-" << "-" << false << "%1/.config/Tintavo/Tintavo.conf";
    QTest::newRow("an empty HOME is none") << "" << "" << false << "%1/.config/Tintavo/Tintavo.conf";
    QTest::newRow("no home anywhere: said, and nothing is saved") << "-" << "-" << true << "";
    // clang-format on
}

void TestSettingsLocation::pathFromTheEnvironment()
{
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(bool, userWithoutHome);
    QFETCH(QString, path);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.remove(QStringLiteral("HOME"));
    if (xdgConfigHome != u"-")
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), xdgConfigHome);
    if (home != u"-")
        environment.insert(QStringLiteral("HOME"), home);
    QProcess child;
    child.setProcessEnvironment(environment);
    if (userWithoutHome) {
        // As root the child becomes a user the database does not know; otherwise a new user
        // namespace makes it the overflow user, whose home ("/nonexistent") is not there.
        child.setChildProcessModifier([uid = userWithoutEntry()] {
            const bool changed = ::geteuid() == 0
                ? ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0
                : ::unshare(CLONE_NEWUSER) == 0;
            if (!changed)
                ::_exit(77);
        });
    }
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPrintPathArgument)});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY2(child.exitCode() != 77, "cannot start a process without a home: needs root or user namespaces");
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    if (path.isEmpty()) {
        QCOMPARE(out, QStringLiteral("\nrefused\n"));
        QCOMPARE(err.count(u'\n'), 1);
        QVERIFY2(err.startsWith(QStringLiteral("tintavo.settings: no home folder")), qPrintable(err));
    } else {
        QCOMPARE(out, QString(path).replace(QStringLiteral("%1"), homeInUserDatabase()) + u'\n');
        QCOMPARE(err, QString());
    }
}

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], kPrintPathArgument) == 0)
        return printSettingsPath();
    QCoreApplication app(argc, argv);
    TestSettingsLocation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingslocation.moc"
