// SPDX-License-Identifier: MIT
// Reading and editing the settings file's text, without a disk: which line is a key's, where a new
// one goes, and that every other line stays as it was.
#include "core/initext.h"

#include <QTest>

using namespace tintavo;

// Checks, on byte arrays in memory, how settings text is split into lines, how a key is looked up
// and read, and how its line is replaced or added. Each test slot runs once for each row that its
// _data partner fills in, and fetches the columns by name, so name and type must agree in both.
// The reading and setLine tests pass their text through splitLines first, so a mistake in
// splitting can show up in all three. Rows share no state, as each run builds its own list of
// lines.
class TestIniText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitLines_data();
    void splitLines();
    void reading_data();
    void reading();
    void setLine_data();
    void setLine();
};

void TestIniText::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");

    // No bytes give an empty list; a plain split at line breaks would give one empty line.
    QTest::newRow("nothing") << QByteArray() << QByteArrayList {};
    QTest::newRow("last line break starts no line") << QByteArray("[Exec]\na=1\n") << QByteArrayList {"[Exec]", "a=1"};
    QTest::newRow("no last line break") << QByteArray("[Exec]\na=1") << QByteArrayList {"[Exec]", "a=1"};
    // Of the three breaks after a=1 the first ends that line, and the other two each end an empty
    // one.
    QTest::newRow("blank lines kept") << QByteArray("a=1\n\n\nb=2\n") << QByteArrayList {"a=1", "", "", "b=2"};
    QTest::newRow("CRLF ends a line") << QByteArray("[Exec]\r\na=1\r\n") << QByteArrayList {"[Exec]", "a=1"};
    // Unlike in the row above, the CR is not directly before the line break, so it belongs to the
    // line.
    QTest::newRow("a lone CR inside a line stays") << QByteArray("a=1\rb\n") << QByteArrayList {"a=1\rb"};
    // With the mark left on, the first line would not begin with '[' . The escape \xBF ends at '['
    // because that is no hex digit; a letter from a to f there would be taken into the escape.
    QTest::newRow("byte-order mark read as nothing")
        << QByteArray("\xEF\xBB\xBF[Exec]\na=1\n") << QByteArrayList {"[Exec]", "a=1"};
    QTest::newRow("byte-order mark past the start stays")
        << QByteArray("a=1\n\xEF\xBB\xBF[Exec]\n") << QByteArrayList {"a=1", "\xEF\xBB\xBF[Exec]"};
}

void TestIniText::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(ini::splitLines(bytes), lines);
}

void TestIniText::reading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    // Tells a missing key from a key with an empty value, as the value column is empty for both.
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("value trimmed") << QByteArray("[Exec]\nnLeft =  -300 \n") << QByteArray("Exec")
                                   << QByteArray("nLeft") << true << QByteArray("-300");
    QTest::newRow("header and key with spaces") << QByteArray("  [ Exec ]  \n\tnLeft=1\n") << QByteArray("Exec")
                                                << QByteArray("nLeft") << true << QByteArray("1");
    // The first '=' parts key from value; parting at the last would make the key "code=a".
    QTest::newRow("'=' inside the value")
        << QByteArray("[Exec]\ncode=a=b\n") << QByteArray("Exec") << QByteArray("code") << true << QByteArray("a=b");
    QTest::newRow("empty value is a value")
        << QByteArray("[Exec]\nnLeft=\n") << QByteArray("Exec") << QByteArray("nLeft") << true << QByteArray();
    QTest::newRow("first of duplicate keys") << QByteArray("[Exec]\nnLeft=1\nnLeft=2\n") << QByteArray("Exec")
                                             << QByteArray("nLeft") << true << QByteArray("1");
    // The search goes on past a section that lacks the key: nLeft=5 at index 3 is under Other, so
    // the match is index 5.
    QTest::newRow("second section of the same name")
        << QByteArray("[Exec]\na=1\n[Other]\nnLeft=5\n[Exec]\nnLeft=2\n") << QByteArray("Exec") << QByteArray("nLeft")
        << true << QByteArray("2");
    QTest::newRow("key of another section") << QByteArray("[Other]\nnLeft=1\n[Exec]\n") << QByteArray("Exec")
                                            << QByteArray("nLeft") << false << QByteArray();
    QTest::newRow("key before any section")
        << QByteArray("nLeft=1\n[Exec]\n") << QByteArray("Exec") << QByteArray("nLeft") << false << QByteArray();
    QTest::newRow("commented out with ;")
        << QByteArray("[Exec]\n;nLeft=1\n") << QByteArray("Exec") << QByteArray("nLeft") << false << QByteArray();
    QTest::newRow("commented out with #")
        << QByteArray("[Exec]\n # nLeft=1\n") << QByteArray("Exec") << QByteArray("nLeft") << false << QByteArray();
    // "=1" has an empty key and "nLeft" has no '=', so neither line counts.
    QTest::newRow("line without a key") << QByteArray("[Exec]\n=1\nnLeft\n") << QByteArray("Exec")
                                        << QByteArray("nLeft") << false << QByteArray();
    // One name differs only in case, the other only begins with the key.
    QTest::newRow("key names are exact") << QByteArray("[Exec]\nnleft=1\nnLeft2=2\n") << QByteArray("Exec")
                                         << QByteArray("nLeft") << false << QByteArray();
}

void TestIniText::reading()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    const QByteArrayList lines = ini::splitLines(text);
    const std::optional<qsizetype> at = ini::findKey(lines, section, key);
    // A failed QCOMPARE leaves the function, so the value is compared only where a key was both
    // expected and found.
    QCOMPARE(at.has_value(), found);
    if (at)
        QCOMPARE(ini::lineValue(lines.at(*at)), value);
}

void TestIniText::setLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    // The whole line to store, key included; the key column only says which line to look for.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("changed");

    QTest::newRow("empty file starts the section") << QByteArray() << QByteArray("Exec") << QByteArray("nLeft")
                                                   << QByteArray("nLeft=1") << QByteArray("[Exec]\nnLeft=1\n") << true;
    // The key's line is swapped whole, so its spaces around '=' go, while the tab after "odd line"
    // and the spaces in "foo = bar " stay.
    QTest::newRow("replaced in place, the lines around kept byte for byte")
        << QByteArray("; mine\n[Exec]\n  odd line\t\nfoo = bar \nnLeft = 5\n#x=1\n[Other]\nb=2\n") << QByteArray("Exec")
        << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("; mine\n[Exec]\n  odd line\t\nfoo = bar \nnLeft=1\n#x=1\n[Other]\nb=2\n") << true;
    QTest::newRow("the same line changes nothing")
        << QByteArray("[Exec]\nnLeft=1\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Exec]\nnLeft=1\n") << false;
    // The replaced line is the one reading finds, so a later read gives 9 and not the old value.
    QTest::newRow("first of duplicate keys replaced")
        << QByteArray("[Exec]\nnLeft=1\nnLeft=2\n") << QByteArray("Exec") << QByteArray("nLeft")
        << QByteArray("nLeft=9") << QByteArray("[Exec]\nnLeft=9\nnLeft=2\n") << true;
    // The new line goes in at index 2, which moves the blank line to 3 and keeps it as the gap
    // before [Other].
    QTest::newRow("added after the section's last line, before its blank lines")
        << QByteArray("[Exec]\na=1\n\n[Other]\nb=2\n") << QByteArray("Exec") << QByteArray("nLeft")
        << QByteArray("nLeft=1") << QByteArray("[Exec]\na=1\nnLeft=1\n\n[Other]\nb=2\n") << true;
    QTest::newRow("added to an empty section under its header")
        << QByteArray("[Exec]\n\n[Other]\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Exec]\nnLeft=1\n\n[Other]\n") << true;
    QTest::newRow("added to the first of two sections of that name")
        << QByteArray("[Exec]\na=1\n[Exec]\nb=2\n") << QByteArray("Exec") << QByteArray("nLeft")
        << QByteArray("nLeft=1") << QByteArray("[Exec]\na=1\nnLeft=1\n[Exec]\nb=2\n") << true;
    QTest::newRow("new section after a blank line")
        << QByteArray("[Other]\nb=2\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Other]\nb=2\n\n[Exec]\nnLeft=1\n") << true;
    // The blank line survives splitting as a last empty entry, so no second one is added and the
    // result equals that of the row above.
    QTest::newRow("new section after a blank line already there")
        << QByteArray("[Other]\nb=2\n\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Other]\nb=2\n\n[Exec]\nnLeft=1\n") << true;
    QTest::newRow("the same key in another section stays")
        << QByteArray("[Other]\nnLeft=3\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Other]\nnLeft=3\n\n[Exec]\nnLeft=1\n") << true;
    // The comment is no match for the key but does count as the section's last line, so the new
    // line goes below it.
    QTest::newRow("a commented-out key stays and the key is added")
        << QByteArray("[Exec]\n;nLeft=3\n") << QByteArray("Exec") << QByteArray("nLeft") << QByteArray("nLeft=1")
        << QByteArray("[Exec]\n;nLeft=3\nnLeft=1\n") << true;
    // The mark is lost in splitLines and joinLines does not put it back.
    QTest::newRow("byte-order mark not written back")
        << QByteArray("\xEF\xBB\xBF[Exec]\nnLeft=3\n") << QByteArray("Exec") << QByteArray("nLeft")
        << QByteArray("nLeft=1") << QByteArray("[Exec]\nnLeft=1\n") << true;
}

void TestIniText::setLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, after);
    QFETCH(bool, changed);

    // Not const, because setLine edits this list in place; the text is joined from it afterwards,
    // also in the row where nothing changes.
    QByteArrayList lines = ini::splitLines(before);
    QCOMPARE(ini::setLine(lines, section, key, line), changed);
    QCOMPARE(ini::joinLines(lines), after);
}

// Runs without an application object, which is enough here as no test needs an event loop.
QTEST_APPLESS_MAIN(TestIniText)
#include "tst_initext.moc"
