// SPDX-License-Identifier: MIT
// The single-instance hand-over: one copy runs per user and display, a later one on the same
// display hands over (a pick too) whatever its environment says of the runtime folder, a copy
// with a screen of its own is none on the display, and a flood of hand-overs brings the window
// forward a few times a second.
#include "platform/handoversocket.h"
#include "tests/unit/instancefixture.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <numeric>
#include <thread>

using namespace tintavo::platform;
using namespace tintavo::testing;

class TestInstance : public QObject, private InstanceFolders
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { makeFolders(); }
    void laterCopyHandsOver();
    void olderRunningCopyTakesTheBareRequest();
    void handOverToken_data();
    void handOverToken();
    void laterCopyHandsOverAPick();
    void colorRequestsFoldIntoTheLatest();
    void oneCopyPerDisplay_data();
    void oneCopyPerDisplay();
    void activateIsActedOnAFewTimesASecond();
};

void TestInstance::initTestCase()
{
    // The platform the test runs on is not the one the copies it makes would use.
    qunsetenv("QT_QPA_PLATFORM");
}

void TestInstance::laterCopyHandsOver()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);

    SingleInstance second(displayKey(), m_roots);
    QCOMPARE(decisionOf(second, 2000), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toByteArray(), QByteArray());

    // The desktop's token for the later copy reaches the running one, once.
    SingleInstance third(displayKey(), m_roots);
    QCOMPARE(decisionOf(third, 2000, SingleInstance::kActivateRequest, "sway-token-1"), Start::HandedOver);
    QTRY_COMPARE(activated.count(), 2);
    QCOMPARE(activated.at(1).at(0).toByteArray(), QByteArray("sway-token-1"));
}

// A running copy of a version that knows no tokens refuses a request with one; the later copy asks
// again without it and hands over all the same.
void TestInstance::olderRunningCopyTakesTheBareRequest()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QStringList heard;
    tintavo::platform::InstanceServer older([&heard](const QByteArray &line) {
        heard << QString::fromLatin1(line);
        return line == "activate";
    });
    QVERIFY(older.listen(first.socketPath()));

    SingleInstance second(displayKey(), m_roots);
    QCOMPARE(decisionOf(second, 2000, SingleInstance::kActivateRequest, "sway-token-2"), Start::HandedOver);
    QCOMPARE(heard, (QStringList {"activate token=sway-token-2", "activate"}));
}

// The token a later copy passes on: the one for the display it would show its window on.
void TestInstance::handOverToken_data()
{
    QTest::addColumn<int>("kind"); // DisplayInUse::Kind
    QTest::addColumn<QByteArray>("wayland"); // XDG_ACTIVATION_TOKEN
    QTest::addColumn<QByteArray>("x11"); // DESKTOP_STARTUP_ID
    QTest::addColumn<QByteArray>("token");
    const int wayland = int(tintavo::platform::DisplayInUse::Kind::Wayland);
    const int x11 = int(tintavo::platform::DisplayInUse::Kind::X11);
    // clang-format off
    QTest::newRow("Wayland takes its activation token") << wayland << QByteArray("w1") << QByteArray("x1_TIME5") << QByteArray("w1");
    QTest::newRow("X takes its startup id") << x11 << QByteArray("w1") << QByteArray("x1_TIME5") << QByteArray("x1_TIME5");
    QTest::newRow("Wayland with a startup id alone") << wayland << QByteArray() << QByteArray("x1_TIME5") << QByteArray("x1_TIME5");
    QTest::newRow("X with an activation token alone") << x11 << QByteArray("w1") << QByteArray() << QByteArray("w1");
    QTest::newRow("none") << wayland << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("one with a space is none") << wayland << QByteArray("w 1") << QByteArray() << QByteArray();
    // clang-format on
}

void TestInstance::handOverToken()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, token);
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_ACTIVATION_TOKEN", wayland);
    set("DESKTOP_STARTUP_ID", x11);
    QCOMPARE(tintavo::platform::handOverToken({tintavo::platform::DisplayInUse::Kind(kind), "name"}), token);
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

void TestInstance::laterCopyHandsOverAPick()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy activated(&first, &SingleInstance::activateRequested);
    QSignalSpy picked(&first, &SingleInstance::pickRequested);

    SingleInstance second(displayKey(), m_roots);
    QCOMPARE(decisionOf(second, 2000, SingleInstance::kPickRequest), Start::HandedOver);
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(activated.count(), 0);
}

// Colours sent faster than the running copy acts on them: the first is set at once and the last
// at the end of the interval; none in between is set after it.
void TestInstance::colorRequestsFoldIntoTheLatest()
{
    SingleInstance first(displayKey(), m_roots);
    QCOMPARE(first.claimOrHandOver(), Start::Run);
    QVERIFY(first.listen());
    QSignalSpy colored(&first, &SingleInstance::colorRequested);
    for (const QColor color : {QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9)})
        QVERIFY(answered(first.socketPath(), SingleInstance::colorRequest(color)));
    QTRY_COMPARE(colored.count(), 2);
    QCOMPARE(colored.at(0).at(0).value<QColor>(), QColor(1, 2, 3));
    QCOMPARE(colored.at(1).at(0).value<QColor>(), QColor(7, 8, 9));
    QTest::qWait(SingleInstance::kMinRequestIntervalMs + 100);
    QCOMPARE(colored.count(), 2);
}

void TestInstance::oneCopyPerDisplay_data()
{
    // The folders as they stand, then one start a row entry: its environment (each variable not
    // named is unset, XDG_RUNTIME_DIR is the test's own unless named, "~" is the test's folder,
    // PLUGIN names a folder with a Wayland platform plugin in it) and the toolkit's arguments;
    // how many of the starts run, the others handing over.
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<int>("running");
    // clang-format off
    QTest::newRow("the same display") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7"} << 1;
    QTest::newRow("another screen of the same display") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7.1"} << 1;
    QTest::newRow("the display with its screen number") << "session" << QStringList {"DISPLAY=:7.0", "DISPLAY=:7"} << 1;
    QTest::newRow("unix:7 is the local display 7") << "session" << QStringList {"DISPLAY=unix:7", "DISPLAY=:7"} << 1;
    QTest::newRow("unix/:7.0 is the local display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=unix/:7.0"} << 1;
    QTest::newRow("-display names the display, not DISPLAY") << "session" << QStringList {"DISPLAY=:8 -display :7", "DISPLAY=:7"} << 1;
    QTest::newRow("a second display runs its own copy") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:8"} << 2;
    QTest::newRow("display 17 is not display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:17"} << 2;
    QTest::newRow("another host's display 7") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=far.example:7"} << 2;
    QTest::newRow("runtime folder set, then unset") << "session" << QStringList {"DISPLAY=:7", "DISPLAY=:7 XDG_RUNTIME_DIR="} << 1;
    QTest::newRow("runtime folder unset, then set") << "session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("no session: runtime folder set, then unset") << "no session" << QStringList {"DISPLAY=:7", "DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("runtime folders of two names") << "no session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=~/one", "DISPLAY=:7 XDG_RUNTIME_DIR=~/two"} << 1;
    QTest::newRow("a runtime folder named but missing") << "session" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=~/missing", "DISPLAY=:7"} << 1;
    QTest::newRow("our name planted by another user: three starts") << "planted" << QStringList {"DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7 XDG_RUNTIME_DIR=", "DISPLAY=:7"} << 1;
    QTest::newRow("offscreen is no copy on the display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen", "DISPLAY=:7", "DISPLAY=:7"} << 2;
    QTest::newRow("-platform offscreen is no copy on the display") << "session" << QStringList {"DISPLAY=:7 -platform offscreen", "DISPLAY=:7", "DISPLAY=:7"} << 2;
    QTest::newRow("-platform wins over QT_QPA_PLATFORM") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen -platform xcb", "DISPLAY=:7"} << 1;
    QTest::newRow("two offscreen copies are two") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=offscreen", "DISPLAY=:7 QT_QPA_PLATFORM=offscreen"} << 2;
    QTest::newRow("minimal and vnc are no copies on the display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=minimal", "DISPLAY=:7 QT_QPA_PLATFORM=vnc:size=800x600", "DISPLAY=:7"} << 3;
    QTest::newRow("xcb with options is the X display") << "session" << QStringList {"DISPLAY=:7 QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=:7"} << 1;
    QTest::newRow("Wayland decides where DISPLAY is set too") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=wayland-1 PLUGIN"} << 1;
    QTest::newRow("Wayland and X11 asked for on one desktop") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN", "DISPLAY=:7 WAYLAND_DISPLAY=wayland-1 PLUGIN QT_QPA_PLATFORM=xcb"} << 2;
    QTest::newRow("a Wayland session without WAYLAND_DISPLAY is wayland-0") << "session" << QStringList {"DISPLAY=:7 XDG_SESSION_TYPE=wayland PLUGIN", "WAYLAND_DISPLAY=wayland-0 PLUGIN"} << 1;
    QTest::newRow("a Wayland display by name and by path") << "session" << QStringList {"WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=~/xdg/wayland-1 XDG_RUNTIME_DIR= PLUGIN"} << 1;
    QTest::newRow("two Wayland displays") << "session" << QStringList {"WAYLAND_DISPLAY=wayland-1 PLUGIN", "WAYLAND_DISPLAY=wayland-2 PLUGIN"} << 2;
    QTest::newRow("a Wayland display nobody answers on is X11's") << "session" << QStringList {"DISPLAY=:7 WAYLAND_DISPLAY=gone PLUGIN", "DISPLAY=:7"} << 1;
    // clang-format on
}

void TestInstance::oneCopyPerDisplay()
{
    QFETCH(QString, folders);
    QFETCH(QStringList, starts);
    QFETCH(int, running);
    if (folders != u"session")
        QCOMPARE(::rmdir(sessionFolder().constData()), 0);
    if (folders == u"planted") {
        QCOMPARE(::mkdir(ownFolder().constData(), 0700), 0);
        if (::geteuid() != 0 || ::chown(ownFolder().constData(), kNobody, kNobody) != 0)
            QSKIP("needs root to plant a folder of another user");
    }
    std::vector<std::unique_ptr<SingleInstance>> copies;
    std::vector<std::unique_ptr<QSignalSpy>> activations;
    int handedOver = 0;
    for (const QString &start : std::as_const(starts)) {
        for (const char *name :
            {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM_PLUGIN_PATH"})
            qunsetenv(name);
        qputenv("XDG_RUNTIME_DIR", path("xdg"));
        QByteArrayList arguments;
        const QStringList words = QString(start).replace(QStringLiteral("~"), QFile::decodeName(m_base)).split(u' ');
        for (const QString &word : words) {
            if (word == u"PLUGIN")
                qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", path("plugins"));
            else if (const qsizetype equals = word.indexOf(u'='); equals > 0 && !word.startsWith(u'-'))
                qputenv(qPrintable(word.left(equals)), QFile::encodeName(word.mid(equals + 1)));
            else
                arguments.append(QFile::encodeName(word));
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            qunsetenv("XDG_RUNTIME_DIR");
        auto copy = std::make_unique<SingleInstance>(displayKey(arguments), m_roots);
        const Start decision = decisionOf(*copy, 1000);
        QVERIFY2(decision != Start::Unreachable, qPrintable(start));
        if (decision == Start::HandedOver) {
            ++handedOver;
            continue;
        }
        // Each that runs answers later copies on its own socket, if it has one.
        if (!copy->lockPath().isEmpty())
            QVERIFY2(copy->listen(), qPrintable(start));
        activations.push_back(std::make_unique<QSignalSpy>(copy.get(), &SingleInstance::activateRequested));
        copies.push_back(std::move(copy));
    }
    QCOMPARE(int(copies.size()), running);
    int activated = 0;
    QTRY_VERIFY((activated = std::accumulate(activations.begin(), activations.end(), 0, [](int sum, const auto &spy) {
        return sum + int(spy->count());
    })) >= handedOver);
    QCOMPARE(activated, handedOver);
}

void TestInstance::activateIsActedOnAFewTimesASecond()
{
    // A client sends hand-overs as fast as the program answers them for 600 ms. The window is
    // brought forward a few times a second, and once more after the last of them.
    SingleInstance running(displayKey(), m_roots);
    QCOMPARE(running.claimOrHandOver(), Start::Run);
    QVERIFY(running.listen());
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> actedOn;
    connect(&running, &SingleInstance::activateRequested, this, [&] { actedOn.push_back(clock.elapsed()); });
    const QString socket = running.socketPath();
    std::atomic<int> requests {0};
    std::atomic<qint64> lastSent {-1};
    std::atomic<bool> done {false};
    std::thread client([&] {
        while (clock.elapsed() < 600) {
            lastSent = clock.elapsed();
            if (sendInstanceRequest(socket, SingleInstance::kActivateRequest, 1000))
                ++requests;
        }
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 3000);
    client.join();
    QTest::qWait(SingleInstance::kMinRequestIntervalMs + 100);
    QCOMPARE_GT(requests.load(), 20);
    const qint64 span = actedOn.empty() ? 0 : actedOn.back() - actedOn.front();
    // A few milliseconds of slack for timers that run on whole milliseconds.
    QCOMPARE_LE(qint64(actedOn.size()), (span + 20) / SingleInstance::kMinRequestIntervalMs + 1);
    QVERIFY(actedOn.size() >= 2);
    QVERIFY(actedOn.back() >= lastSent);
}

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
