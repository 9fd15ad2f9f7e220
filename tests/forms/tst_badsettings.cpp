// SPDX-License-Identifier: MIT
// Whatever the settings file holds, the mixer starts, shows sound values and keeps every value
// that was well formed. Cases come from a seeded generator and from a corpus of files that once
// broke something (tests/corpus/settings). TINTAVO_FUZZ_CASES raises the number of generated cases.
#include "core/settingkeys.h"
#include "mixer/mixerwindow.h"
#include "mixer/notation.h"
#include "mixer/picker.h"
#include "platform/settingsstore.h"
#include "widgets/colorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tintavo;
using platform::SettingsStore;

namespace {

// A generated settings file and what the test may expect of it. generate() builds one from a seed,
// startsSoundly_data() turns it into a test row, and startsSoundly() writes the bytes to disk,
// starts a window on them and checks the window and the file against wellFormed. Values that were
// bad or left out have no entry, so for those only the general checks apply.
struct Case
{
    QByteArray file;
    // "Section/key" -> the value of its first occurrence, for keys stored in the form the program writes.
    QMap<QByteArray, QByteArray> wellFormed;
};

// Returns a non-empty value for every key, which matters because firstValue() answers a missing
// key with an empty one. Keys not named here get a 24-bit number, 0 to 16777215.
QByteArray wellFormedValue(const SettingKey &key, QRandomGenerator &rng)
{
    const QByteArray name(key.key);
    if (name == "Ctype")
        return QByteArray::number(rng.bounded(kNotationCount));
    if (name == "TOPMOST")
        return QByteArray::number(rng.bounded(2));
    // The range reaches far off the screen on purpose: the window must still end up inside it,
    // while the stored number has to stay in the file.
    if (name == "nLeft" || name == "nTop")
        return QByteArray::number(rng.bounded(-3000, 40000));
    if (name == "App")
        return "/opt/tintavo";
    if (name == "Colors")
        return "3A6EA5 FFFFFF";
    // The quotes are part of the stored text and keep the outer blanks from being trimmed. The
    // window is later expected to show the template without them.
    if (name == "Template")
        return "\" rgb({r}, {g}, {b}) \"";
    if (name == "SampleSize")
        return QByteArray::number(kSampleSizes[size_t(rng.bounded(int(kSampleSizes.size())))]);
    return QByteArray::number(rng.bounded(16777216));
}

QByteArray badValue(QRandomGenerator &rng)
{
    static const QByteArray kBad[] = {"", "abc", "-5", "99999999999999999999", "1e400", "12.5", "0x10", " ", "-1e308",
        "16777216", "NaN", "inf", "3.5", "1e3", "+7", "--1", "٣", "2147483648"};
    // One time in four the value is 1 to 11 random bytes, never a zero byte. A newline becomes a
    // blank so that the value cannot break into two lines.
    if (rng.bounded(4) == 0) {
        QByteArray bytes;
        for (int i = rng.bounded(1, 12); i > 0; --i)
            bytes.append(char(rng.bounded(1, 256)));
        bytes.replace('\n', ' ');
        return bytes;
    }
    return kBad[rng.bounded(int(std::size(kBad)))];
}

Case generate(quint32 seed)
{
    // Every choice is drawn from the seed in a fixed order, so a seed repeats its file only while
    // the key list and the sequence of draws stay as they are.
    QRandomGenerator rng(seed);
    Case c;
    QMap<QByteArray, QList<QByteArray>> sections;
    for (const SettingKey &key : allSettingKeys()) {
        const int pick = rng.bounded(10);
        QByteArray value;
        if (pick < 4)
            continue; // missing
        // Of the ten picks, 0 to 3 leave the key out, 4 to 6 give a good value and 7 to 9 a bad
        // one.
        const bool good = pick < 7;
        value = good ? wellFormedValue(key, rng) : badValue(rng);
        const QByteArray id = QByteArray(key.section) + '/' + key.key;
        // "App" is written anew at every start, whatever it held.
        if (good && id != "Path/App")
            c.wellFormed.insert(id, value);
        sections[key.section].append(QByteArray(key.key) + '=' + value);
        if (rng.bounded(6) == 0) // a later duplicate never counts
            sections[key.section].append(QByteArray(key.key) + '=' + badValue(rng));
    }
    QList<QByteArray> names = sections.keys();
    if (rng.bounded(3) == 0)
        names.append("Other");
    // The names come sorted from the map, so without the shuffle the sections would stand in the
    // same order in each file.
    std::shuffle(names.begin(), names.end(), std::mt19937(seed));
    for (const QByteArray &name : std::as_const(names)) {
        // The stray line goes before a header, so whatever it looks like, the header after it
        // opens the right section for the keys that follow.
        if (rng.bounded(8) == 0)
            c.file.append(badValue(rng) + '\n'); // a stray line between sections
        c.file.append('[' + name + "]\n");
        for (const QByteArray &line : sections.value(name))
            c.file.append(line + (rng.bounded(5) == 0 ? "\r\n" : "\n"));
    }
    return c;
}

// Reads the file with a small parser of its own instead of SettingsStore, so the store does not
// vouch for itself. The id must hold a slash. Trimming also drops the carriage return of a CRLF
// line.
QByteArray firstValue(const QByteArray &file, const QByteArray &id)
{
    const QList<QByteArray> parts = id.split('/');
    QByteArray section;
    for (QByteArray line : file.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Only the first equals sign splits the line, and a line that starts with one is passed
        // over.
        if (section == parts[0] && eq > 0 && line.left(eq).trimmed() == parts[1])
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

// Qt Test runs startsSoundly_data() first and then startsSoundly() once for each row it added.
class TestBadSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsSoundly_data();
    void startsSoundly();
};

void TestBadSettings::startsSoundly_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariantMap>("wellFormed");
    const QDir corpus(QStringLiteral(TINTAVO_CORPUS_DIR));
    const QStringList files = corpus.entryList({QStringLiteral("*.conf")}, QDir::Files);
    QVERIFY2(!files.isEmpty(), "the corpus of settings files is missing");
    for (const QString &name : files) {
        QFile f(corpus.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Nothing is known about which corpus values are well formed, so the map is empty and only
        // the general checks run.
        QTest::newRow(qPrintable(QStringLiteral("corpus ") + name)) << f.readAll() << QVariantMap();
    }
    // An unset, unreadable, zero or negative variable reads as not above 0 and gives 150 cases.
    const int count = qEnvironmentVariableIntValue("TINTAVO_FUZZ_CASES") > 0
        ? qEnvironmentVariableIntValue("TINTAVO_FUZZ_CASES")
        : 150;
    for (int seed = 1; seed <= count; ++seed) {
        const Case c = generate(quint32(seed));
        QVariantMap wellFormed;
        for (auto it = c.wellFormed.cbegin(); it != c.wellFormed.cend(); ++it)
            wellFormed.insert(QString::fromLatin1(it.key()), it.value());
        // The seed is in the row name, so a failing case can be run again on its own.
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << c.file << wellFormed;
    }
}

void TestBadSettings::startsSoundly()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, wellFormed);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Tintavo/Tintavo.conf"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The inner block closes the file, and so flushes it, before the store opens the same
        // path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    SettingsStore store(path);
    MixerWindow form(store);
    form.restoreFromSettings();

    const auto value
        = [&form](int channel) { return form.findChild<QLabel *>(QStringLiteral("channelValue%1").arg(channel)); };
    auto *notationList = form.findChild<QComboBox *>(QStringLiteral("notationList"));
    for (int channel = 0; channel < 3; ++channel) {
        const QLabel *caption = value(channel);
        bool whole = false;
        // This number hides the lambda of the same name for the rest of the loop body, so the
        // label has to be fetched first.
        const int value = caption->text().toInt(&whole);
        QVERIFY2(whole && value >= 0 && value <= 255, qPrintable(caption->text()));
    }
    const int notation = int(form.notation());
    QVERIFY(notation >= 0 && notation < kNotationCount);
    QCOMPARE(notationList->currentIndex(), notation);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(screen.contains(form.frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                       .arg(form.frameGeometry().x())
                       .arg(form.frameGeometry().y())
                       .arg(form.frameGeometry().width())
                       .arg(form.frameGeometry().height())
                       .arg(screen.width())
                       .arg(screen.height())));

    // Every well-formed value is what the window shows ...
    const auto stored = [&](const char *id) { return wellFormed.value(QLatin1String(id)).toByteArray(); };
    if (wellFormed.contains(QStringLiteral("Color/c"))) {
        // For example, 10841658 is 58 + 256 * 110 + 65536 * 165, so the labels must read 58, 110
        // and 165.
        const Channels ch = splitPacked(stored("Color/c").toInt());
        QCOMPARE(value(0)->text().toInt(), ch.red);
        QCOMPARE(value(1)->text().toInt(), ch.green);
        QCOMPARE(value(2)->text().toInt(), ch.blue);
    }
    for (int i = 0; i < 16; ++i) {
        // The stored key has two digits but the widget name has not: "Color/07" belongs to
        // "cell7".
        const QString id = QStringLiteral("Color/%1").arg(i, 2, 10, QLatin1Char('0'));
        if (wellFormed.contains(id))
            QCOMPARE(packedFromColor(form.findChild<ColorBox *>(QStringLiteral("cell%1").arg(i))->color()),
                wellFormed.value(id).toInt());
    }
    if (wellFormed.contains(QStringLiteral("Exec/Ctype")))
        QCOMPARE(notation, stored("Exec/Ctype").toInt());
    // Whatever the file held, the user's own notation has a template it can copy with.
    QCOMPARE(notationTemplateProblem(form.customNotationTemplate()), TemplateProblem::None);
    if (wellFormed.contains(QStringLiteral("Notation/Template")))
        QCOMPARE(form.customNotationTemplate(), QStringLiteral(" rgb({r}, {g}, {b}) "));
    if (wellFormed.contains(QStringLiteral("Exec/TOPMOST")))
        QCOMPARE(form.findChild<QCheckBox *>(QStringLiteral("topBox"))->isChecked(), stored("Exec/TOPMOST") == "1");

    // ... and still stands in the file after start-up wrote what it writes.
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray now = after.readAll();
    // This covers the keys not compared with the window above as well, such as nLeft and nTop.
    for (auto it = wellFormed.cbegin(); it != wellFormed.cend(); ++it)
        QCOMPARE(firstValue(now, it.key().toLatin1()), it.value().toByteArray());
}

QTEST_MAIN(TestBadSettings)
#include "tst_badsettings.moc"
