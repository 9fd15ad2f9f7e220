// SPDX-License-Identifier: MIT
// What the words after the program's name ask for, the one-line complaint for an option the
// program does not know, and the one line for words that are no options, which are ignored.
#include "app/commandline.h"
#include "app/version.h"

#include <QTest>

using namespace tintavo;
using Action = CommandLine::Action;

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
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("said"); // the start of the complaint, or the whole notice of a start
    // clang-format off
    QTest::newRow("nothing") << QStringList {} << Action::Run << false << "";
    QTest::newRow("pick") << QStringList {"--pick"} << Action::Run << true << "";
    QTest::newRow("pick twice") << QStringList {"--pick", "--pick"} << Action::Run << true << "";
    QTest::newRow("help") << QStringList {"--help"} << Action::ShowHelp << false << "";
    QTest::newRow("short help") << QStringList {"-h"} << Action::ShowHelp << false << "";
    QTest::newRow("version") << QStringList {"--version"} << Action::ShowVersion << false << "";
    QTest::newRow("short version") << QStringList {"-v"} << Action::ShowVersion << false << "";
    QTest::newRow("help wins over version, either order") << QStringList {"--version", "--help"} << Action::ShowHelp << false << "";
    QTest::newRow("help with pick does not pick") << QStringList {"--pick", "--help"} << Action::ShowHelp << true << "";
    QTest::newRow("the toolkit's display with its value") << QStringList {"-display", ":3", "--pick"} << Action::Run << true << "";
    QTest::newRow("a value that looks like ours stays a value") << QStringList {"-style", "--help"} << Action::Run << false << "";
    QTest::newRow("the toolkit's option alone") << QStringList {"-reverse"} << Action::Run << false << "";
    QTest::newRow("the toolkit's option without its value") << QStringList {"-display"} << Action::Refuse << false << "option -display needs a value";
    QTest::newRow("unknown long option") << QStringList {"--frobnicate"} << Action::Refuse << false << "unknown option --frobnicate";
    QTest::newRow("unknown short option") << QStringList {"-x"} << Action::Refuse << false << "unknown option -x";
    QTest::newRow("unknown even after help") << QStringList {"--help", "--nope"} << Action::Refuse << false << "unknown option --nope";
    QTest::newRow("a value given to pick") << QStringList {"--pick=1"} << Action::Refuse << true << "option --pick takes no value";
    QTest::newRow("a word that is no option starts all the same") << QStringList {"red"} << Action::Run << false << "ignored an argument that is no option: \"red\"";
    QTest::newRow("a file and an address from a launcher") << QStringList {"/home/u/a.png", "https://example.org/"} << Action::Run << false << "ignored 2 arguments that are no options: \"/home/u/a.png\" \"https://example.org/\"";
    QTest::newRow("a long list names three") << QStringList {"a", "b", "c", "d", "e"} << Action::Run << false << "ignored 5 arguments that are no options: \"a\" \"b\" \"c\" ...";
    QTest::newRow("a word beside pick still picks") << QStringList {"file", "--pick"} << Action::Run << true << "ignored an argument that is no option: \"file\"";
    QTest::newRow("an unknown option beside a word is refused") << QStringList {"red", "--nope"} << Action::Refuse << false << "unknown option --nope";
    QTest::newRow("a lone dash") << QStringList {"-"} << Action::Refuse << false << "unknown option -";
    QTest::newRow("an empty word") << QStringList {""} << Action::Run << false << "ignored an argument that is no option: \"\"";
    QTest::newRow("a new line in a word that is no option stays one line") << QStringList {"a\nb"} << Action::Run << false << "ignored an argument that is no option: \"a?b\"";
    QTest::newRow("a new line in the word stays one line") << QStringList {"--a\nb"} << Action::Refuse << false << "unknown option --a?b";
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
    if (action != Action::Refuse) {
        QCOMPARE(line.pick, pick);
        QVERIFY(line.problem.empty());
        QCOMPARE(QString::fromStdString(line.notice), said);
        return;
    }
    const QString problem = QString::fromStdString(line.problem);
    QVERIFY2(problem.startsWith(said), qPrintable(problem));
    QVERIFY2(!problem.contains(QLatin1Char('\n')), qPrintable(problem));
}

void TestCommandLine::texts()
{
    const QString help = QString::fromStdString(commandLineHelp());
    for (const char *option : {"--pick", "--help", "--version", "--export-palette", "--import-palette"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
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
    QTest::newRow("import with =") << QStringList {"--import-palette=/tmp/b c.ase"} << "" << "/tmp/b c.ase" << "";
    QTest::newRow("a file named like an option") << QStringList {"--export-palette", "--help"} << "--help" << "" << "";
    QTest::newRow("export without a file") << QStringList {"--export-palette"} << "" << "" << "option --export-palette needs a file name";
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
    QVERIFY2(QString::fromStdString(line.problem).startsWith(problem), line.problem.c_str());
    QCOMPARE(line.action, problem.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Refuse);
    if (problem.isEmpty()) {
        QCOMPARE(QString::fromStdString(line.exportPalette), exported);
        QCOMPARE(QString::fromStdString(line.importPalette), imported);
    }
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
