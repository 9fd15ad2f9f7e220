// SPDX-License-Identifier: MIT
// What the words after the program's name ask for, the one-line complaint for an option the
// program does not know, and the one line for words that are no options, which are ignored.
#include "app/commandline.h"
#include "app/version.h"

#include <QRegularExpression>
#include <QTest>

using namespace tintavo;
using Action = CommandLine::Action;

// Feeds lists of words to parseCommandLine and checks the action, flags, values and messages in
// the CommandLine it returns. Except for texts(), which checks the help text and the version line,
// the tests come in pairs: a _data function declares columns and adds rows, and Qt Test runs the
// body once per row, where QFETCH reads the columns by name. Each row must stream its values in
// the order and type of the columns. Action is no built-in type, so it is declared to the
// meta-type system here before a column can hold it. Complaints are compared by their start,
// notices as a whole.
Q_DECLARE_METATYPE(Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void texts();
    void paletteFiles_data();
    void paletteFiles();
    void printedPick_data();
    void printedPick();
    void color_data();
    void color();
};

namespace {
// Turns the words into UTF-8 std::strings and parses them. The list holds only what follows the
// program's name, so a row must not begin with one.
CommandLine parsed(const QStringList &words)
{
    std::vector<std::string> arguments;
    for (const QString &word : words)
        arguments.push_back(word.toStdString());
    return parseCommandLine(arguments);
}
} // namespace

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("pick");
    // A Refuse row needs a text here, since an empty start would match whatever the complaint
    // says. In the other rows an empty text demands that there be no notice at all.
    QTest::addColumn<QString>("said"); // the start of the complaint, or the whole notice of a start
    // clang-format off
    QTest::newRow("nothing") << QStringList {} << Action::Run << false << "";
    QTest::newRow("pick") << QStringList {"--pick"} << Action::Run << true << "";
    // Repeating the flag is no error and does not switch it off again.
    QTest::newRow("pick twice") << QStringList {"--pick", "--pick"} << Action::Run << true << "";
    QTest::newRow("help") << QStringList {"--help"} << Action::ShowHelp << false << "";
    QTest::newRow("short help") << QStringList {"-h"} << Action::ShowHelp << false << "";
    QTest::newRow("version") << QStringList {"--version"} << Action::ShowVersion << false << "";
    QTest::newRow("short version") << QStringList {"-v"} << Action::ShowVersion << false << "";
    QTest::newRow("help wins over version, either order") << QStringList {"--version", "--help"} << Action::ShowHelp << false << "";
    // The pick flag stays set beside ShowHelp, so a caller has to go by the action first and look
    // at the flag only when the action is Run.
    QTest::newRow("help with pick does not pick") << QStringList {"--pick", "--help"} << Action::ShowHelp << true << "";
    // The option takes ":3" with it. Were the value left in the list, it would be reported as an
    // ignored word, and the empty notice expected here would fail. Parsing then goes on, so --pick
    // still counts.
    QTest::newRow("the toolkit's display with its value") << QStringList {"-display", ":3", "--pick"} << Action::Run << true << "";
    // The word after -style is consumed unread, so the action stays Run where --help by itself
    // would give ShowHelp.
    QTest::newRow("a value that looks like ours stays a value") << QStringList {"-style", "--help"} << Action::Run << false << "";
    QTest::newRow("the toolkit's option alone") << QStringList {"-reverse"} << Action::Run << false << "";
    QTest::newRow("the toolkit's option without its value") << QStringList {"-display"} << Action::Refuse << false << "option -display needs a value";
    QTest::newRow("unknown long option") << QStringList {"--frobnicate"} << Action::Refuse << false << "unknown option --frobnicate";
    QTest::newRow("unknown short option") << QStringList {"-x"} << Action::Refuse << false << "unknown option -x";
    // Parsing may not stop at the first --help: an unknown option further on still turns the whole
    // line into a refusal.
    QTest::newRow("unknown even after help") << QStringList {"--help", "--nope"} << Action::Refuse << false << "unknown option --nope";
    // The true in the pick column is not compared, because parse() looks at the flag only when the
    // action is not Refuse.
    QTest::newRow("a value given to pick") << QStringList {"--pick=1"} << Action::Refuse << true << "option --pick takes no value";
    QTest::newRow("a word that is no option starts all the same") << QStringList {"red"} << Action::Run << false << "ignored an argument that is no option: \"red\"";
    QTest::newRow("a file and an address from a launcher") << QStringList {"/home/u/a.png", "https://example.org/"} << Action::Run << false << "ignored 2 arguments that are no options: \"/home/u/a.png\" \"https://example.org/\"";
    // The number counts all five words while only the first three are quoted, with "..." for the
    // rest. This keeps the notice short however many files a launcher hands over.
    QTest::newRow("a long list names three") << QStringList {"a", "b", "c", "d", "e"} << Action::Run << false << "ignored 5 arguments that are no options: \"a\" \"b\" \"c\" ...";
    QTest::newRow("a word beside pick still picks") << QStringList {"file", "--pick"} << Action::Run << true << "ignored an argument that is no option: \"file\"";
    // A refusal outranks the ignored word, so the message is the complaint and not the notice
    // about "red".
    QTest::newRow("an unknown option beside a word is refused") << QStringList {"red", "--nope"} << Action::Refuse << false << "unknown option --nope";
    // A single dash counts as an option, not as an ignored word, so it refuses the start.
    QTest::newRow("a lone dash") << QStringList {"-"} << Action::Refuse << false << "unknown option -";
    QTest::newRow("an empty word") << QStringList {""} << Action::Run << false << "ignored an argument that is no option: \"\"";
    // The line break inside the word is printed as "?", which keeps the notice on one line.
    QTest::newRow("a new line in a word that is no option stays one line") << QStringList {"a\nb"} << Action::Run << false << "ignored an argument that is no option: \"a?b\"";
    QTest::newRow("a new line in the word stays one line") << QStringList {"--a\nb"} << Action::Refuse << false << "unknown option --a?b";
    // The word is 102 characters long and is cut to 40, the two dashes and 38 of the x. The space
    // that ends the expected text matters: without it a word cut later, or not at all, would match
    // as well.
    QTest::newRow("a long word is cut") << QStringList {"--" + QString(100, 'x')} << Action::Refuse << false << "unknown option --" + QString(38, 'x') + " ";
    // clang-format on
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, words);
    QFETCH(Action, action);
    QFETCH(bool, pick);
    QFETCH(QString, said);
    std::vector<std::string> arguments;
    for (const QString &word : words)
        arguments.push_back(word.toStdString());
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    // Only a line that is not refused has its flag and notice compared. For a refusal the
    // complaint is what counts, and the function goes on to it below.
    if (action != Action::Refuse) {
        QCOMPARE(line.pick, pick);
        QVERIFY(line.problem.empty());
        QCOMPARE(QString::fromStdString(line.notice), said);
        return;
    }
    const QString problem = QString::fromStdString(line.problem);
    QVERIFY2(problem.startsWith(said), qPrintable(problem));
    // The start was matched above; this covers the rest of the complaint, where a line break taken
    // over from the word could still hide.
    QVERIFY2(!problem.contains(QLatin1Char('\n')), qPrintable(problem));
}

void TestCommandLine::texts()
{
    const QString help = QString::fromStdString(commandLineHelp());
    for (const char *option :
        {"--pick", "--print", "--format", "--color", "--help", "--version", "--export-palette", "--import-palette"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Every notation's name, a new one too.
    for (const NotationName &row : kNotationNames) {
        // The length is passed along because the name is given as a pointer and a size, and
        // nothing here promises a closing zero byte.
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        // The characters on both sides are part of the match, so that one name cannot stand in for
        // another. "hex" is not found in "basic-hex", where a dash comes before it, nor in
        // "hex-list", where a dash follows.
        QVERIFY2(help.contains(QRegularExpression(QStringLiteral("[ ,]%1[,\\n]").arg(name))), qPrintable(name));
    }
    QVERIFY(help.endsWith(QLatin1Char('\n')));
    QCOMPARE(QString::fromStdString(versionLine()), QStringLiteral("tintavo %1\n").arg(QLatin1String(kVersion)));
}

void TestCommandLine::paletteFiles_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("exported");
    QTest::addColumn<QString>("imported");
    QTest::addColumn<QString>("problem");
    // clang-format off
    QTest::newRow("export, file after") << QStringList {"--export-palette", "a.gpl"} << "a.gpl" << "" << "";
    // Everything after the first "=" is the file name, the blank included.
    QTest::newRow("import with =") << QStringList {"--import-palette=/tmp/b c.ase"} << "" << "/tmp/b c.ase" << "";
    // The word after the option is taken as the file name even when it looks like an option, so no
    // help is shown.
    QTest::newRow("a file named like an option") << QStringList {"--export-palette", "--help"} << "--help" << "" << "";
    QTest::newRow("export without a file") << QStringList {"--export-palette"} << "" << "" << "option --export-palette needs a file name";
    // An empty text after "=" is treated like a missing word and gives the same kind of complaint.
    QTest::newRow("import with an empty =") << QStringList {"--import-palette="} << "" << "" << "option --import-palette needs a file name";
    QTest::newRow("both at once") << QStringList {"--export-palette", "a.gpl", "--import-palette", "b.gpl"} << "" << "" << "--export-palette and --import-palette go one at a time";
    // clang-format on
}

void TestCommandLine::paletteFiles()
{
    QFETCH(QStringList, words);
    QFETCH(QString, exported);
    QFETCH(QString, imported);
    QFETCH(QString, problem);
    std::vector<std::string> arguments;
    for (const QString &word : words)
        arguments.push_back(word.toStdString());
    const CommandLine line = parseCommandLine(arguments);
    // With an empty problem column this passes for any text, so in those rows the action compared
    // next is what shows that nothing was refused.
    QVERIFY2(QString::fromStdString(line.problem).startsWith(problem), line.problem.c_str());
    QCOMPARE(line.action, problem.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Refuse);
    // Both names are compared in each accepted row, so an export must also leave the import name
    // empty, and the other way round.
    if (problem.isEmpty()) {
        QCOMPARE(QString::fromStdString(line.exportPalette), exported);
        QCOMPARE(QString::fromStdString(line.importPalette), imported);
    }
}

// --pick --print and the notation it prints in, by the names scripts use: each name is kept from
// version to version, so a script written once keeps its notation.
void TestCommandLine::printedPick_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Action>("action");
    // These numbers pin the order of the notations: moving one in the list breaks its row here.
    QTest::addColumn<int>("format"); // the list index of the notation printed
    QTest::addColumn<QString>("problem"); // the start of the complaint
    // clang-format off
    QTest::newRow("hex when none is named") << QStringList {"--pick", "--print"} << Action::Run << 0 << "";
    QTest::newRow("hex") << QStringList {"--pick", "--print", "--format=hex"} << Action::Run << 0 << "";
    QTest::newRow("basic-hex") << QStringList {"--pick", "--print", "--format=basic-hex"} << Action::Run << 1 << "";
    QTest::newRow("rgb") << QStringList {"--pick", "--print", "--format=rgb"} << Action::Run << 2 << "";
    QTest::newRow("decimal") << QStringList {"--pick", "--print", "--format=decimal"} << Action::Run << 3 << "";
    QTest::newRow("hex-list") << QStringList {"--pick", "--print", "--format=hex-list"} << Action::Run << 4 << "";
    QTest::newRow("css-rgb") << QStringList {"--pick", "--print", "--format=css-rgb"} << Action::Run << 5 << "";
    QTest::newRow("css-hsl") << QStringList {"--pick", "--print", "--format=css-hsl"} << Action::Run << 6 << "";
    QTest::newRow("css-oklch, the name as the next word, before --pick") << QStringList {"--print", "--format", "css-oklch", "--pick"} << Action::Run << 7 << "";
    QTest::newRow("custom, the user's own") << QStringList {"--pick", "--print", "--format=custom"} << Action::Run << 8 << "";
    QTest::newRow("help wins") << QStringList {"--pick", "--print", "--help"} << Action::ShowHelp << 0 << "";
    // Names are matched with their case. RefuseValue marks an option that was understood but whose
    // text is not accepted, while Refuse stands for a wrong use of the options themselves.
    QTest::newRow("a name in capitals") << QStringList {"--pick", "--print", "--format=HEX"} << Action::RefuseValue << 0
        << "--format \"HEX\": no notation of that name; the names are hex, basic-hex, rgb, decimal, hex-list, css-rgb, css-hsl, css-oklch, custom";
    // An empty name after "=" is a bad value, whereas the missing word in the next row is a wrong
    // use; the two give different actions.
    QTest::newRow("an empty name") << QStringList {"--pick", "--print", "--format="} << Action::RefuseValue << 0 << "--format \"\": no notation of that name";
    QTest::newRow("no name at the end") << QStringList {"--pick", "--print", "--format"} << Action::Refuse << 0 << "option --format needs a notation's name";
    QTest::newRow("print without pick") << QStringList {"--print"} << Action::Refuse << 0 << "--print goes with --pick";
    QTest::newRow("a format without print") << QStringList {"--pick", "--format=hex"} << Action::Refuse << 0 << "--format goes with --pick --print";
    QTest::newRow("a value given to print") << QStringList {"--pick", "--print=yes"} << Action::Refuse << 0 << "option --print takes no value";
    QTest::newRow("print with a palette file") << QStringList {"--pick", "--print", "--export-palette", "a.gpl"} << Action::Refuse << 0 << "--pick --print and the palette options go one at a time";
    // clang-format on
}

void TestCommandLine::printedPick()
{
    QFETCH(QStringList, words);
    QFETCH(Action, action);
    QFETCH(int, format);
    QFETCH(QString, problem);
    const CommandLine line = parsed(words);
    QCOMPARE(line.action, action);
    const QString said = QString::fromStdString(line.problem);
    QVERIFY2(said.startsWith(problem), qPrintable(said));
    QVERIFY(!said.contains(QLatin1Char('\n')));
    // The format is checked only for Run, so the 0 in the other rows is a filler.
    if (action == Action::Run) {
        QVERIFY(line.pick && line.print);
        QCOMPARE(int(line.format), format);
    }
}

// --color takes any text a paste takes; a text that is no colour is refused with the reason.
void TestCommandLine::color_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Action>("action");
    // An invalid QColor() means that no channels are compared: in refused rows there is no colour,
    // and in one accepted row the exact result is left open.
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("said"); // the start of the complaint, or the whole notice
    // clang-format off
    QTest::newRow("hex") << QStringList {"--color=#3A6EA5"} << Action::Run << QColor(58, 110, 165) << "";
    QTest::newRow("a name, as the next word") << QStringList {"--color", "steelblue"} << Action::Run << QColor(70, 130, 180) << "";
    QTest::newRow("a CSS function, blanks around") << QStringList {"--color= rgb(58 110 165) "} << Action::Run << QColor(58, 110, 165) << "";
    // This form puts blue first: A5 is blue 165, 6E is green 110 and 3A is red 58, the same colour
    // as #3A6EA5.
    QTest::newRow("a program's own copy") << QStringList {"--color=&HA56E3A&"} << Action::Run << QColor(58, 110, 165) << "";
    // The last pair, 80, is the alpha. The other three pairs give the colour, and the loss is told
    // in the notice without refusing the start.
    QTest::newRow("an alpha is dropped and said") << QStringList {"--color=#3A6EA580"} << Action::Run << QColor(58, 110, 165) << "--color: its alpha was dropped";
    QTest::newRow("a colour outside sRGB is brought in and said") << QStringList {"--color=color(display-p3 0 1 0)"} << Action::Run << QColor() << "--color: the colour lay outside sRGB and was brought in";
    QTest::newRow("no colour of that name") << QStringList {"--color=blurple"} << Action::RefuseValue << QColor() << "--color \"blurple\": no colour has that name";
    QTest::newRow("an empty text") << QStringList {"--color="} << Action::RefuseValue << QColor() << "--color \"\": the text is empty";
    QTest::newRow("hex digits that make no colour") << QStringList {"--color=#12"} << Action::RefuseValue << QColor() << "--color \"#12\": \"#\" takes 3, 4, 6 or 8 hexadecimal digits";
    QTest::newRow("a number out of range") << QStringList {"--color=300 0 0"} << Action::RefuseValue << QColor() << "--color \"300 0 0\": a number lies outside 0 to 255";
    // The expected text ends after the colon, so the reason itself may be reworded without
    // breaking this row.
    QTest::newRow("a new line in the text stays one line") << QStringList {"--color=re\nd"} << Action::RefuseValue << QColor() << "--color \"re?d\": ";
    QTest::newRow("no text at the end") << QStringList {"--color"} << Action::Refuse << QColor() << "option --color needs a colour text";
    // The colour text is good by itself; the combination is refused, and color() then demands that
    // no colour be left in the result.
    QTest::newRow("with a pick") << QStringList {"--color=red", "--pick"} << Action::Refuse << QColor() << "--color goes without --pick";
    QTest::newRow("with a palette file") << QStringList {"--import-palette=a.gpl", "--color=red"} << Action::Refuse << QColor() << "--color goes without --pick";
    // clang-format on
}

void TestCommandLine::color()
{
    QFETCH(QStringList, words);
    QFETCH(Action, action);
    QFETCH(QColor, color);
    QFETCH(QString, said);
    const CommandLine line = parsed(words);
    QCOMPARE(line.action, action);
    if (action != Action::Run) {
        const QString problem = QString::fromStdString(line.problem);
        QVERIFY2(problem.startsWith(said), qPrintable(problem));
        QVERIFY(!problem.contains(QLatin1Char('\n')));
        // A refused line must not carry a colour, even where its text could be read, as with "red"
        // beside --pick.
        QVERIFY(!line.color);
        return;
    }
    // A failed QVERIFY returns from the function, so the colour is read below only when there is
    // one.
    QVERIFY(line.color);
    if (color.isValid())
        QCOMPARE(QColor(line.color->red, line.color->green, line.color->blue), color);
    QCOMPARE(QString::fromStdString(line.colorNotice), said);
}

// No application object is created, as the tests only parse and compare text and colours. The moc
// output is included after it because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
