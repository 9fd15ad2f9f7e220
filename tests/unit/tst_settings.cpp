// The settings file on disk and how every stored key is read.
#include "app/settingkeys.h"
#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tintavo;
using platform::SettingsStore;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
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
    void unusableFileNeverStopsOrLoses_data();
    void unusableFileNeverStopsOrLoses();
    void writeSurvivesImmediateEnd();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestSettings::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QFile::remove(m_path);
}

void TestSettings::readings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // invalid: the key is missing
    QTest::addColumn<QVariant>("reading"); // invalid: nothing stored
    const QVariant missing;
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
    QTest::newRow("Ctype 4") << "Ctype" << QVariant("4") << QVariant(4.0);
    QTest::newRow("Ctype 5 is 0") << "Ctype" << QVariant("5") << QVariant(0.0);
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
        QVERIFY(!store.read(key.section, key.key).has_value());
}

void TestSettings::writeAndReadBack()
{
    {
        SettingsStore store(m_path);
        QVERIFY(store.write("Color", "c", QStringLiteral("1193046")));
        QVERIFY(store.write("Exec", "Ctype", QStringLiteral("0")));
        QVERIFY(store.write("Color", "00", QStringLiteral("16777215")));
        QVERIFY(store.write("Path", "App", QStringLiteral("/opt/トゥ tintavo")));
    }
    QCOMPARE(readFile(m_path),
        QByteArray("[Color]\nc=1193046\n00=16777215\n\n[Exec]\nCtype=0\n\n[Path]\n"
                   "App=/opt/\xe3\x83\x88\xe3\x82\xa5 tintavo\n"));
    SettingsStore again(m_path);
    QCOMPARE(again.read("Color", "c"), std::optional(QStringLiteral("1193046")));
    QCOMPARE(again.read("Path", "App"), std::optional(QStringLiteral("/opt/トゥ tintavo")));
    QVERIFY(!again.read("Exec", "c").has_value());
    // No temporary file is left beside the settings.
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files), QStringList {"Tintavo.conf"});
}

void TestSettings::writeKeepsEverythingElse()
{
    const QByteArray garbage(
        "\xff\xfe junk without equals\n; a comment\n[Color]\r\n07=255\r\nweird key = x=y\n[Other]\nc=9\n");
    writeFile(m_path, garbage);
    SettingsStore store(m_path);
    QCOMPARE(store.read("Color", "07"), std::optional(QStringLiteral("255")));
    QCOMPARE(store.read("Color", "weird key"), std::optional(QStringLiteral("x=y")));
    QVERIFY(store.write("Color", "c", QStringLiteral("5")));
    QVERIFY(store.write("Color", "07", QStringLiteral("0")));
    QCOMPARE(readFile(m_path),
        QByteArray("\xff\xfe junk without equals\n; a comment\n[Color]\n07=0\nweird key = x=y\n"
                   "c=5\n[Other]\nc=9\n"));
}

void TestSettings::firstOfDuplicateKeysCounts()
{
    writeFile(m_path, "[Exec]\nCtype=2\nCtype=3\n[Exec]\nCtype=4\n");
    SettingsStore store(m_path);
    QCOMPARE(store.read("Exec", "Ctype"), std::optional(QStringLiteral("2")));
    QVERIFY(store.write("Exec", "Ctype", QStringLiteral("1")));
    QCOMPARE(readFile(m_path), QByteArray("[Exec]\nCtype=1\nCtype=3\n[Exec]\nCtype=4\n"));
}

void TestSettings::unusableFileNeverStopsOrLoses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a directory where the file should be") << "directory";
    QTest::newRow("a file far too large to be ours") << "huge";
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        QTest::newRow("a file that cannot be read") << "unreadable";
#endif
}

void TestSettings::unusableFileNeverStopsOrLoses()
{
    QFETCH(QString, kind);
    QByteArray before;
    if (kind == u"directory") {
        QVERIFY(QDir().mkpath(m_path));
    } else if (kind == u"huge") {
        before = QByteArray(2 << 20, 'x');
        before.prepend("[Color]\nc=5\n");
        writeFile(m_path, before);
    } else {
        before = "[Color]\nc=5\n";
        writeFile(m_path, before);
        QFile::setPermissions(m_path, QFileDevice::WriteOwner);
    }
    SettingsStore store(m_path);
    QVERIFY(!store.read("Color", "c").has_value());
    QVERIFY(!store.write("Color", "c", QStringLiteral("7")));
    if (kind == u"directory") {
        QVERIFY(QFileInfo(m_path).isDir());
    } else {
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(readFile(m_path), before);
    }
    QDir(m_path).removeRecursively();
}

void TestSettings::writeSurvivesImmediateEnd()
{
#ifdef Q_OS_UNIX
    // A child writes and ends at once, with no chance to flush anything of its own.
    const pid_t child = ::fork();
    if (child == 0) {
        SettingsStore store(m_path);
        const bool ok = store.write("Color", "03", QStringLiteral("65280"));
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QCOMPARE(SettingsStore(m_path).read("Color", "03"), std::optional(QStringLiteral("65280")));
#else
    QSKIP("needs fork()");
#endif
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
