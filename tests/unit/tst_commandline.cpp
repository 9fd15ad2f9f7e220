// What the words after the program's name ask for, and the one-line complaint for a word the
// program does not know.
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
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("problem"); // the start of the complaint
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
    QTest::newRow("a word that is no option") << QStringList {"red"} << Action::Refuse << false << "unexpected argument red";
    QTest::newRow("a lone dash") << QStringList {"-"} << Action::Refuse << false << "unknown option -";
    QTest::newRow("an empty word") << QStringList {""} << Action::Refuse << false << "unexpected argument ";
    QTest::newRow("a new line in the word stays one line") << QStringList {"--a\nb"} << Action::Refuse << false << "unknown option --a?b";
    QTest::newRow("a long word is cut") << QStringList {"--" + QString(100, 'x')} << Action::Refuse << false << "unknown option --" + QString(38, 'x') + " ";
    // clang-format on
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, words);
    QFETCH(Action, action);
    QFETCH(bool, pick);
    QFETCH(QString, problem);
    std::vector<std::string> arguments;
    for (const QString &word : words)
        arguments.push_back(word.toStdString());
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, action);
    if (action != Action::Refuse) {
        QCOMPARE(line.pick, pick);
        QVERIFY(line.problem.empty());
        return;
    }
    const QString said = QString::fromStdString(line.problem);
    QVERIFY2(said.startsWith(problem), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1Char('\n')), qPrintable(said));
}

void TestCommandLine::texts()
{
    const QString help = QString::fromStdString(commandLineHelp());
    for (const char *option : {"--pick", "--help", "--version"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QVERIFY(help.endsWith(QLatin1Char('\n')));
    QCOMPARE(QString::fromStdString(versionLine()), QStringLiteral("tintavo %1\n").arg(QLatin1String(kVersion)));
}

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
