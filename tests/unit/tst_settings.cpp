// SPDX-License-Identifier: MIT
// The settings file on disk: how every stored key is read and written.
#include "tst_settings.h"

#include "core/settingkeys.h"
#include "platform/settingsstore.h"
#include "tests/unit/settingsfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace tintavo;
using platform::SettingsStore;
using testing::readFile;
using testing::writeFile;

namespace {

// A key the program does not store, for lines of the file that are not ours.
SettingKey foreignKey(const char *section, const char *key)
{
    // The callers pass string literals, so the two names outlive the key made from them.
    return SettingKey {section, key, SettingKey::Form::Text, 0, 0, SettingKey::Bad::Absent, std::nullopt};
}

// Matches by key name alone, without the section, and returns the first hit.
const SettingKey &keyNamed(const QString &name)
{
    for (const SettingKey &key : allSettingKeys()) {
        if (QLatin1String(key.key) == name)
            return key;
    }
    // qFatal() ends the program, so a misspelt key in the table stops the run instead of passing
    // unnoticed, and no return is needed after it.
    qFatal("no such key");
}

} // namespace

// QTest calls this before each test function and before each row of readings(), so no test sees a
// file that an earlier one wrote. The temporary folder itself stays the same throughout.
void TestSettings::init()
{
    QVERIFY(m_dir.isValid());
    // The path is only put together here. Its Tintavo folder does not exist when a test starts, so
    // the first write through the store has to create it.
    m_path = m_dir.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QDir(m_dir.filePath(QStringLiteral("Tintavo"))).removeRecursively();
    QDir(m_dir.filePath(QStringLiteral("dotfiles"))).removeRecursively();
}

// Sets the stored text against the number readSetting() should make of it. What becomes of a
// missing or bad value depends on the key: colour c falls to black, a cell to white, SampleSize to
// 1, and TOPMOST to no value at all.
void TestSettings::readings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored"); // invalid: the key is missing
    QTest::addColumn<QVariant>("reading"); // invalid: nothing stored
    // An invalid QVariant serves in both columns: as stored it means there is no such key, as
    // reading it means no number comes back.
    const QVariant missing;
    // clang-format off
    QTest::newRow("c missing is black") << "c" << missing << QVariant(0.0);
    QTest::newRow("c white") << "c" << QVariant("16777215") << QVariant(16777215.0);
    // 1193046 is 0x123456, as 16777215 above is 0xFFFFFF, the highest colour accepted.
    QTest::newRow("c 123456 hex") << "c" << QVariant("1193046") << QVariant(1193046.0);
    QTest::newRow("c above white is black") << "c" << QVariant("16777216") << QVariant(0.0);
    QTest::newRow("c negative is black") << "c" << QVariant("-1") << QVariant(0.0);
    QTest::newRow("c huge is black") << "c" << QVariant("99999999999999999999") << QVariant(0.0);
    QTest::newRow("c text is black") << "c" << QVariant("blue") << QVariant(0.0);
    // 12.5 lies half way between 12 and 13 and goes to the even 12. Ctype 3.5 further down goes up
    // to 4 by the same rule, so neither plain rounding up nor cutting off would satisfy both rows.
    QTest::newRow("c fraction rounds half to even") << "c" << QVariant("12.5") << QVariant(12.0);
    QTest::newRow("c exponent") << "c" << QVariant("1e3") << QVariant(1000.0);
    QTest::newRow("cell missing is white") << "07" << missing << QVariant(16777215.0);
    QTest::newRow("cell stored") << "12" << QVariant("255") << QVariant(255.0);
    QTest::newRow("cell out of range is white") << "12" << QVariant("-5") << QVariant(16777215.0);
    QTest::newRow("cell text is white") << "00" << QVariant("red") << QVariant(16777215.0);
    QTest::newRow("Ctype missing") << "Ctype" << missing << QVariant(0.0);
    QTest::newRow("Ctype 7") << "Ctype" << QVariant("7") << QVariant(7.0);
    QTest::newRow("Ctype 8, the user's own") << "Ctype" << QVariant("8") << QVariant(8.0);
    QTest::newRow("Ctype 9 is 0") << "Ctype" << QVariant("9") << QVariant(0.0);
    QTest::newRow("Ctype -1 is 0") << "Ctype" << QVariant("-1") << QVariant(0.0);
    QTest::newRow("Ctype 3.5 rounds to 4") << "Ctype" << QVariant("3.5") << QVariant(4.0);
    QTest::newRow("Ctype text is 0") << "Ctype" << QVariant("html") << QVariant(0.0);
    QTest::newRow("Model missing is RGB") << "Model" << missing << QVariant(0.0);
    QTest::newRow("Model 3 is OKLCH") << "Model" << QVariant("3") << QVariant(3.0);
    QTest::newRow("Model 4 is RGB") << "Model" << QVariant("4") << QVariant(0.0);
    QTest::newRow("Model text is RGB") << "Model" << QVariant("hsv") << QVariant(0.0);
    QTest::newRow("TOPMOST missing is nothing") << "TOPMOST" << missing << missing;
    // Empty text is not the same as a missing key: readings() passes it on as a stored value, and
    // the reader has to turn it down itself.
    QTest::newRow("TOPMOST empty is nothing") << "TOPMOST" << QVariant("") << missing;
    QTest::newRow("TOPMOST 1") << "TOPMOST" << QVariant("1") << QVariant(1.0);
    QTest::newRow("TOPMOST 0") << "TOPMOST" << QVariant("0") << QVariant(0.0);
    QTest::newRow("TOPMOST 2 is nothing") << "TOPMOST" << QVariant("2") << missing;
    QTest::newRow("TOPMOST text is nothing") << "TOPMOST" << QVariant("yes") << missing;
    QTest::newRow("nTop missing is 0") << "nTop" << missing << QVariant(0.0);
    QTest::newRow("nTop negative stays for the clamp") << "nTop" << QVariant("-45") << QVariant(-45.0);
    QTest::newRow("nTop text is 0") << "nTop" << QVariant("top") << QVariant(0.0);
    // Positions are limited rather than replaced: a number that is too large becomes 1.0e9, while
    // text that is no number falls back to the default.
    QTest::newRow("nTop far away is pulled in") << "nTop" << QVariant("1e30") << QVariant(1.0e9);
    QTest::newRow("nLeft missing takes the reader's default") << "nLeft" << missing << QVariant(17000.0);
    QTest::newRow("nLeft text takes the reader's default") << "nLeft" << QVariant("x") << QVariant(17000.0);
    // Positions keep their fraction, unlike the colours and the notation, which are rounded to
    // whole numbers.
    QTest::newRow("nLeft fraction") << "nLeft" << QVariant("-300.5") << QVariant(-300.5);
    QTest::newRow("SampleSize missing is one pixel") << "SampleSize" << missing << QVariant(1.0);
    QTest::newRow("SampleSize 15") << "SampleSize" << QVariant("15") << QVariant(15.0);
    // SampleSize runs from 1 to 15. Values just outside, 0 and 16, both give 1, so 16 is not
    // pulled back to 15.
    QTest::newRow("SampleSize 16 is one pixel") << "SampleSize" << QVariant("16") << QVariant(1.0);
    QTest::newRow("SampleSize 0 is one pixel") << "SampleSize" << QVariant("0") << QVariant(1.0);
    QTest::newRow("SampleSize text is one pixel") << "SampleSize" << QVariant("3x3") << QVariant(1.0);
    // clang-format on
}

void TestSettings::readings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, reading);
    // A valid QVariant holding empty text still gives a filled optional; only the invalid one
    // becomes nullopt.
    const std::optional<QString> text = stored.isValid() ? std::optional(stored.toString()) : std::nullopt;
    // nLeft is the one key here whose default comes from the caller. For the others nothing is
    // passed, so the expected value must come from the key's own rule.
    const std::optional<double> fallback = key == u"nLeft" ? std::optional(17000.0) : std::nullopt;
    const std::optional<double> value = readSetting(keyNamed(key), text, fallback);
    // Compared first, so that a number where none is expected, or the reverse, fails here. The
    // test below then keeps an empty optional from being dereferenced when both sides agree on
    // nothing.
    QCOMPARE(value.has_value(), reading.isValid());
    if (value)
        QCOMPARE(*value, reading.toDouble());
}

void TestSettings::cellKeysHaveTwoDigits()
{
    // QLatin1String makes the comparison go by the text. The leading zero matters because the key
    // is written to the file as it stands, as in 00=16777215.
    QCOMPARE(QLatin1String(cellKey(7).key), QLatin1String("07"));
    QCOMPARE(QLatin1String(cellKey(12).key), QLatin1String("12"));
    QCOMPARE(QLatin1String(cellKey(0).section), QLatin1String("Color"));
    // A key added to or taken from the list changes this count, so the number has to follow.
    QCOMPARE(allSettingKeys().size(), size_t(26));
}

// With no file on disk the store reports that there is no text, not a default; the defaults come
// in later, in readSetting().
void TestSettings::emptyStoreReadsNothing()
{
    SettingsStore store(m_path);
    for (const SettingKey &key : allSettingKeys())
        QVERIFY(!store.value(key).has_value());
}

void TestSettings::writeAndReadBack()
{
    {
        // The inner scope ends this store before the file is read back, so the checks below see
        // what reached the disk and not what one object remembers.
        SettingsStore store(m_path);
        QCOMPARE(store.write(keys::color, QStringLiteral("1193046")), SettingsStore::WriteResult::Saved);
        QCOMPARE(store.write(keys::notation, QStringLiteral("0")), SettingsStore::WriteResult::Saved);
        QCOMPARE(store.write(cellKey(0), QStringLiteral("16777215")), SettingsStore::WriteResult::Saved);
        QCOMPARE(
            store.write(keys::programFolder, QStringLiteral("/opt/トゥ tintavo")), SettingsStore::WriteResult::Saved);
    }
    // Sections stand in the order of their first write with a blank line between them. Cell 00 was
    // written after Ctype but joins the existing [Color] section, and the folder's two Japanese
    // letters are stored as UTF-8, three bytes apiece.
    QCOMPARE(readFile(m_path),
        QByteArray("[Color]\nc=1193046\n00=16777215\n\n[Exec]\nCtype=0\n\n[Path]\n"
                   "App=/opt/\xe3\x83\x88\xe3\x82\xa5 tintavo\n"));
    SettingsStore again(m_path);
    QCOMPARE(again.value(keys::color), std::optional(QStringLiteral("1193046")));
    QCOMPARE(again.value(keys::programFolder), std::optional(QStringLiteral("/opt/トゥ tintavo")));
    // The file has a c, but under [Color]; a lookup must match the section as well as the key.
    QVERIFY(!again.value(foreignKey("Exec", "c")).has_value());
    // No temporary file is left beside the settings, only the lock writers take turns on.
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
        (QStringList {"Tintavo.conf", "Tintavo.conf.lock"}));
}

void TestSettings::writeKeepsEverythingElse()
{
    // Mixes what a foreign or damaged file may hold: bytes that are not valid UTF-8, a line
    // without an equals sign, a comment, Windows line ends and a second section with its own c.
    const QByteArray garbage(
        "\xff\xfe junk without equals\n; a comment\n[Color]\r\n07=255\r\nweird key = x=y\n[Other]\nc=9\n");
    writeFile(m_path, garbage);
    SettingsStore store(m_path);
    // The carriage return at the end of the line must not become part of the value.
    QCOMPARE(store.value(cellKey(7)), std::optional(QStringLiteral("255")));
    // The line is split at its first equals sign and the blanks around it are dropped, so the
    // second sign stays in the value.
    QCOMPARE(store.value(foreignKey("Color", "weird key")), std::optional(QStringLiteral("x=y")));
    QCOMPARE(store.write(keys::color, QStringLiteral("5")), SettingsStore::WriteResult::Saved);
    QCOMPARE(store.write(cellKey(7), QStringLiteral("0")), SettingsStore::WriteResult::Saved);
    // The known key 07 is replaced where it stood, and the new key c goes to the end of [Color],
    // leaving the c=9 of [Other] alone. The bytes that are not UTF-8 come through unchanged; only
    // the carriage returns are gone.
    QCOMPARE(readFile(m_path),
        QByteArray("\xff\xfe junk without equals\n; a comment\n[Color]\n07=0\nweird key = x=y\n"
                   "c=5\n[Other]\nc=9\n"));
}

// Reading and writing have to settle on the same line. If a write changed a later Ctype, the next
// read would still return the old 2. The repeated [Exec] section is left as it was too.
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
    // The three bytes of the UTF-8 mark stand directly before [Exec]. Taken as part of that line
    // they would hide the section name, and its three keys would read as missing.
    writeFile(m_path, "\xEF\xBB\xBF[Exec]\nCtype=3\nnTop=-45\nTOPMOST=1\n[Color]\nc=5\n");
    SettingsStore store(m_path);
    QCOMPARE(store.value(keys::notation), std::optional(QStringLiteral("3")));
    QCOMPARE(store.value(keys::windowTop), std::optional(QStringLiteral("-45")));
    QCOMPARE(store.value(keys::onTop), std::optional(QStringLiteral("1")));
    QCOMPARE(store.write(keys::notation, QStringLiteral("2")), SettingsStore::WriteResult::Saved);
    // Saving writes the file without the mark and leaves the untouched lines as they were.
    QCOMPARE(readFile(m_path), QByteArray("[Exec]\nCtype=2\nnTop=-45\nTOPMOST=1\n[Color]\nc=5\n"));
}

// Runs the tests with a QCoreApplication and without any graphical part, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
